// The program's entry: pre-scans and joins the arguments, starts the debug
// log and runs the command; the command's result is the exit code.
#pragma once

#include <string>

class CtMain {
public:
    static int main(int argc, char** argv);
    // Rewrites the help words to "h" in place, notes a J word and answers
    // whether "nolog" stands on the line (which sets the debug level to 0).
    static bool preScan(int argc, char** argv);
    // The line the command manager parses, before normalisation.
    static std::string joinArguments(int argc, char** argv);
    // Overwrites the values of keys and pass phrases in the arguments,
    // which the process's command line would otherwise show.
    static void wipeSecretArguments(int argc, char** argv);
};

// Releases the controller kinds' vendor and device ids at the end of main.
class DazArurCleaner {
public:
    virtual ~DazArurCleaner();
};

bool stringEquals(const std::string& a, const std::string& b);
