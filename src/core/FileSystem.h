// The file services the dictionary needs: an existence test, the program's own folder, whole-file
// reads and a write that replaces a file only once its new content is complete on disk.
#pragma once

#include <string>
#include <string_view>

// True for an existing regular file (also through a symbolic link); false for a folder, for
// anything else and for an empty name.
bool FileExists(const std::string& fileName);

// The folder of the running program's real file, symbolic links resolved, with its trailing '/'.
std::string ProgramFolder();

// The whole content of a file. Throws EInOutError naming the file when it cannot be read or is
// no regular file (a folder, a FIFO or a device put in its place is never read).
std::string ReadFileBytes(const std::string& fileName);

// The file that a write to fileName replaces: fileName itself, or the end of its chain of
// symbolic links, which may not exist yet. Empty when the chain cannot be followed.
std::string ResolveLinks(const std::string& fileName);

// Replaces the content of a file, as a whole or not at all: the bytes go to a temporary file in
// the target's folder (through symbolic links), synced and given the old file's permissions,
// which is renamed over the target. With rewriteInPlace, an existing file in a folder that takes
// no new file is rewritten in place instead, and put back as it was when that fails part way.
// False on any failure, with the reason in English; the temporary file is removed.
bool ReplaceFile(const std::string& fileName, std::string_view bytes, bool rewriteInPlace,
                 std::string& reason);

// ReplaceFile without the in-place way; throws EInOutError naming the file on failure.
void WriteFileReplacing(const std::string& fileName, std::string_view bytes);
