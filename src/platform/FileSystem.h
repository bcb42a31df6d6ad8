// The file service, the one place where the program reads and writes files: an existence test,
// the program's own folder, whole-file reads of regular files only, and a write that replaces a
// file only once its new content is complete on disk. FileSystem.cpp reads, FileReplace.cpp writes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// True for an existing regular file (also through a symbolic link); false for a folder, for
// anything else, for an empty name and for a name holding a NUL byte, which names no file.
bool FileExists(const std::string& fileName);

// The folder of the running program's real file, symbolic links resolved, with its trailing '/'.
std::string ProgramFolder();

// name as a message shows it: each NUL byte, which would end the text wherever it is passed on
// as a C string, is shown as \0.
std::string VisibleName(std::string_view name);

// The whole content of a file. Throws EInOutError naming the file when it cannot be read or is
// no regular file (a folder, a FIFO or a device put in its place is never read).
std::string ReadFileBytes(const std::string& fileName);

// ReadFileBytes for a file that may be absent: nothing when no file has that name (a missing
// file, a missing folder on the way or a symbolic link that leads nowhere). Throws as
// ReadFileBytes does on every other failure.
std::optional<std::string> ReadFileIfPresent(const std::string& fileName);

// The file that a write to fileName replaces: fileName itself, or the end of its chain of
// symbolic links, which may not exist yet. Empty when the chain cannot be followed.
std::string ResolveLinks(const std::string& fileName);

// Replaces the content of a file, as a whole or not at all: the bytes go to a new file in the
// target's folder (through symbolic links), synced and given the old file's permissions (and its
// owner where the user may give it), which is renamed over the target. The new file has no name
// until it is complete where the file system allows it, so that a process killed meanwhile
// leaves nothing behind; elsewhere it is a hidden temporary file. (A kill in the instant between
// naming the complete file and renaming it leaves it under one hidden pending name beside the
// target, which the next write removes.) With rewriteInPlace, an existing file in a folder that
// takes no new file is rewritten in place instead, and put back as it was when that fails part
// way. An existing file that the user may not write, or that has no write bit at all (also for
// root), is refused and left as it is. False on any failure, with the reason in English; no
// partial file is left.
bool ReplaceFile(const std::string& fileName, std::string_view bytes, bool rewriteInPlace,
                 std::string& reason);

// ReplaceFile without the in-place way; throws EInOutError naming the file on failure.
void WriteFileReplacing(const std::string& fileName, std::string_view bytes);
