/*
 * Returns a saved count of 0 or more unchanged; a negative one, such as -5, is overwritten in the
 * store, so the next read finds 0 and logs nothing.
 */
#include "menu/CoinBalance.h"

#include "platform/core/Log.h"
#include "platform/prefs/PrefsStore.h"
#include "state/SavedKeys.h"

namespace curb {

int ReadCoinBalance(PrefsStore& prefs) {
  const int balance = Read(prefs, keys::NumberOfCoin);
  if (balance >= 0) return balance;
  Log::Warning("menu: saved " + std::string(keys::NumberOfCoin.name) + " = " + std::to_string(balance) +
               " is negative; the balance is set to 0");
  Write(prefs, keys::NumberOfCoin, 0);
  return 0;
}

}  // namespace curb
