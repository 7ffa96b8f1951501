#pragma once
// The coin balance as the menu and the garage read it. A negative saved balance (a damaged or edited
// store) is set to 0 with one log line, so it can neither show nor take part in a purchase.

namespace curb {

class PrefsStore;

/// The saved "NumberOfCoin", never below 0.
int ReadCoinBalance(PrefsStore& prefs);

}  // namespace curb
