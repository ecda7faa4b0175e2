// The older file logs' common base and the module and level names their
// lines carry.
#pragma once

#include <cstdint>

class CorvinaLog {
public:
    static CorvinaLog* getInstance();
    virtual ~CorvinaLog() = default;

    const char* moduleName(int module) const;
    const char* levelName(int level) const;
};

class Logger {
public:
    Logger(uint8_t kind, uint8_t minLevel) : kind(kind), minLevel(minLevel), names(CorvinaLog::getInstance())
    {
    }
    virtual ~Logger() = default;

    virtual void log(const char* source, int line, int module, int level, const char* text) = 0;

    uint8_t getKind() const { return kind; }
    uint8_t getMinLevel() const { return minLevel; }
    void setMinLevel(uint8_t level) { minLevel = level; }

protected:
    uint8_t kind;
    uint8_t minLevel;
    CorvinaLog* names;
};
