// The one file-access interface through which the program's own code opens,
// reads, writes, seeks and closes every file it handles.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <vector>

class FileHandle {
public:
    virtual ~FileHandle() = default;
};

class FileHandleLibStdC : public FileHandle {
public:
    explicit FileHandleLibStdC(FILE* s = nullptr) : stream(s) {}
    FILE* getStream() const { return stream; }

private:
    FILE* stream;
};

// What reading an input file whole gave.
enum InputFileStatus : int {
    kInputRead = 0,
    // Missing, or no regular file (itself or what a link at it names).
    kInputNoFile = 1,
    kInputOpenFailed = 2,
    // Larger than the bound; nothing was read.
    kInputTooLarge = 3,
    // A short read or an I/O error: no bytes are given.
    kInputReadFailed = 4,
    kInputNoMemory = 5,
};

// The largest input file that is no firmware image.
constexpr uint64_t kInputFileBound = uint64_t{32} << 20;

// How far a failed write of an appended file reaches.
enum class AppendScope {
    // What this open wrote is cut back off, and it takes nothing more.
    kThisOpen,
    // What every open of the file in the run wrote is cut back off, and none
    // takes more: one output that the run opens again and again (a log file).
    kWholeRun,
};

class FileIO {
public:
    static FileIO* getInstance();

    virtual FileHandle* open(const char* path, const char* mode) = 0;
    virtual int close(FileHandle* h) = 0;
    virtual uint32_t read(void* buffer, uint32_t itemSize, uint32_t count, FileHandle* h) = 0;
    virtual uint32_t write(const void* buffer, uint32_t itemSize, uint32_t count, FileHandle* h) = 0;
    virtual int seek(FileHandle* h, int64_t offset, int origin) = 0;
    virtual long tell(FileHandle* h) = 0;
    virtual int printf(FileHandle* h, const char* format, ...) __attribute__((format(printf, 3, 4))) = 0;
    virtual char* gets(char* buffer, int size, FileHandle* h) = 0;
    virtual int error(FileHandle* h) = 0;
    virtual int scanf(FileHandle* h, const char* format, ...) __attribute__((format(scanf, 3, 4))) = 0;
    virtual int eof(FileHandle* h) = 0;
    virtual int remove(const char* path) = 0;
    virtual int rename(const char* oldPath, const char* newPath) = 0;
    virtual int flush(FileHandle* h) = 0;
    virtual ~FileIO() = default;

    // For files the program creates in a directory others may write to (logs):
    // never follows a symbolic link, creates with mode 0600, and refuses
    // anything but a regular file. Modes "a", "a+", "w", "w+".
    virtual FileHandle* openNoFollow(const char* path, const char* mode) = 0;
    virtual int vprintf(FileHandle* h, const char* format, va_list args) = 0;

    // The rules of every file a command names to write:
    // - A name that exists and is no regular file (a device, a FIFO, a
    //   socket, a directory) is refused (null) without being opened: never
    //   replaced, written into or waited on.
    // - Replaced files: writes go to a fresh temporary file of a short name
    //   of its own beside the path (created exclusively, mode 0600).
    //   commitReplacing renames it over the path once everything is written
    //   and closes the handle (-1 when a write, the flush or the rename
    //   failed); close without commit removes it, and so does a signal that
    //   ends the run (base/Interrupt.h). So a failed write leaves the path
    //   as it was, and a link planted at the path is replaced, never written
    //   through.
    // - Appended files: never through a link (refused), created with mode
    //   0600; readable gives "a+". What is written is held until flush or
    //   close ends the record, which then reaches the file in one write under
    //   an advisory lock on it (flock), so that the records of two runs never
    //   mix. A record that fails is cut back off the file under that lock,
    //   and with it the records of this open (by scope, of the run's opens
    //   of it) that no other writer's follow: alone, the file goes back to
    //   what it held before; what others appended stays, so the file holds
    //   whole records only. Then the file takes nothing more, from this open
    //   or, by scope, from any open of it in the run: later writes fail, and
    //   flush and close return failure.
    // - A name whose last part is longer than its directory allows, or a
    //   path longer than the system's, is refused before anything is made.
    virtual FileHandle* openReplacing(const char* path) = 0;
    virtual int commitReplacing(FileHandle* h) = 0;
    virtual FileHandle* openAppending(const char* path, bool readable = false,
                                      AppendScope scope = AppendScope::kThisOpen) = 0;
    // Whether a file of the name could be made as far as its length goes:
    // the check of the openings above, for a command that opens its output
    // only after its requests and refuses the name before them.
    static bool outputNameFits(const char* path);

    // True when the path itself (not what a link names) is a regular file;
    // gives its size.
    static bool isRegularFile(const char* path, int64_t* size = nullptr);
    // For files the program only reads (images, keyword, key, configuration
    // and request files): true when the path, or the file a symbolic link at
    // it names, is a regular file; gives its size.
    static bool isInputFile(const char* path, int64_t* size = nullptr);
    // The one reader of the files the program only reads: the whole file,
    // as it was when opened, its size taken in 64 bits and checked against
    // bound before a byte is read. A FIFO or a device is never opened. On any
    // status but kInputRead, bytes is left empty.
    static int readInputFile(const char* path, uint64_t bound, std::vector<uint8_t>* bytes);
    // Reads size bytes of an open descriptor from where it stands; -1 when it
    // ends early or fails.
    static int readExactly(int fd, uint8_t* buffer, uint64_t size);
    // A configuration file, read whole as an input file, only when it is a
    // regular file of the user or root that nobody else may change
    // (kInputNoFile otherwise).
    static int readTrustedConfig(const char* path, std::vector<uint8_t>* bytes);
    // The outputs of the run and their failures forgotten, as a fresh run
    // finds them: a test's files are gone after it, and their inodes come
    // again.
    static void forgetRunOutputsForTests();
};

// The lines of a text read whole, handed out as FileIO::gets hands them out
// of a file: at most size - 1 characters each, up to and with the line feed.
class TextLines {
public:
    explicit TextLines(std::vector<uint8_t> text);
    // The buffer, or null at the end of the text.
    char* gets(char* buffer, int size);

private:
    std::vector<uint8_t> text;
    size_t at = 0;
};

class FileIOLibStdC : public FileIO {
public:
    FileHandle* open(const char* path, const char* mode) override;
    int close(FileHandle* h) override;
    uint32_t read(void* buffer, uint32_t itemSize, uint32_t count, FileHandle* h) override;
    uint32_t write(const void* buffer, uint32_t itemSize, uint32_t count, FileHandle* h) override;
    int seek(FileHandle* h, int64_t offset, int origin) override;
    long tell(FileHandle* h) override;
    int printf(FileHandle* h, const char* format, ...) override __attribute__((format(printf, 3, 4)));
    char* gets(char* buffer, int size, FileHandle* h) override;
    int error(FileHandle* h) override;
    int scanf(FileHandle* h, const char* format, ...) override __attribute__((format(scanf, 3, 4)));
    int eof(FileHandle* h) override;
    int remove(const char* path) override;
    int rename(const char* oldPath, const char* newPath) override;
    int flush(FileHandle* h) override;
    FileHandle* openNoFollow(const char* path, const char* mode) override;
    int vprintf(FileHandle* h, const char* format, va_list args) override;
    FileHandle* openReplacing(const char* path) override;
    int commitReplacing(FileHandle* h) override;
    FileHandle* openAppending(const char* path, bool readable = false,
                              AppendScope scope = AppendScope::kThisOpen) override;
};

// Waits for the user between pages of output.
class Keyboard {
public:
    virtual int waitForKey() = 0;
    virtual ~Keyboard() = default;
};

class LinuxKeyboard : public Keyboard {
public:
    static LinuxKeyboard* getInstance();
    int waitForKey() override;
};
