// Where the program finds its own files: the bundled dictionary Full.Dic and the settings file
// Dic.ini. Invariant: a Dic.ini beside the program is used whenever one is there.
//
// A program in a folder of its own (a build tree, a portable folder) keeps both beside it. An
// installed program finds Full.Dic in ../share/wendrake/ from its folder, and keeps its Dic.ini
// in the user's configuration folder, since a folder of programs holds no settings; so does a
// program whose folder cannot be written.
#pragma once

#include <string>

// The bundled dictionary of the program in exeFolder (which ends with '/'): Full.Dic beside the
// program; else ../share/wendrake/Full.Dic from its folder, when that file exists; else Full.Dic
// beside the program all the same, which is then the missing file.
std::string BundledDictionaryFile(const std::string& exeFolder);

// The Dic.ini of the program in exeFolder: the one beside the program when anything by that
// name is there, or when the program is not installed and its folder can be written (a missing
// folder counts as writable, and its write fails); else wendrake/Dic.ini in the user's
// configuration folder, when one is known.
std::string DicIniFile(const std::string& exeFolder);

// The user's configuration folder with its trailing '/': $XDG_CONFIG_HOME when it holds an
// absolute path, else .config in the home folder; empty when no home folder is known.
std::string UserConfigFolder();

// Before iniFile is written: when it lies in the user's configuration folder, creates the
// folders that lead to it where they are missing, for the user alone. A failure is left to the
// write, which reports it.
void PrepareDicIniFolder(const std::string& iniFile);
