#pragma once
// Files of the player's data folder are ours alone. A folder restored from an archive or shared by
// someone else may hold a link in place of one of them, and a write through it would land in a file
// elsewhere (a shell's start-up file, another program's database). These helpers open and check
// such files without ever following a link: a symbolic link, a file that is not regular, or one with
// a second hard link (whose other name lives outside our control) counts as damage, which the owner
// moves aside with one log line and never writes through.

#include <filesystem>
#include <initializer_list>
#include <string>

namespace curb {

/// Why `file` cannot be one of our data files: "is a symbolic link", "is a folder", "is not a
/// regular file" or "has another hard link"; empty when it is a plain file of ours or absent.
std::string DataFileProblem(const std::filesystem::path& file);

/// Opens `file` with open(2) `flags` (O_CREAT makes it 0644), never through a link and never
/// waiting on a FIFO. -1, with `why`, when it cannot be opened or DataFileProblem names a problem.
int OpenDataFile(const std::filesystem::path& file, int flags, std::string* why);

/// The folder with its links resolved, so that the only link a later no-follow open can meet is
/// the file itself; the folder as given when it cannot be resolved.
std::filesystem::path ResolvedFolder(const std::filesystem::path& folder);

/// Renames `file`, and each name made of `file` and one of `companions` that exists, to
/// "<file>.damaged-YYYYMMDD-HHMMSS" (with "-2", "-3" ... when taken) plus the same suffix. A link is
/// renamed itself, never followed, and nothing is deleted. The new name, or empty with `error`.
std::filesystem::path MoveAsideDamaged(const std::filesystem::path& file, std::initializer_list<const char*> companions,
                                       std::string* error);

}  // namespace curb
