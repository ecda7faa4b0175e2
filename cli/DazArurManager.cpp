#include "cli/DazArurManager.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "base/Build.h"
#include "base/CmdObject.h"
#include "base/CommandSettings.h"
#include "base/FileLogger.h"
#include "base/Interrupt.h"
#include "base/Sleep.h"
#include "cli/CpControllerMgmt.h"
#include "cli/OsCtPrint.h"
#include "cli/StatusBlock.h"
#include "grammar/ParseContext.h"
#include "grammar/Tokenizer.h"
#include "grammar/Tokens.h"
#include "json/OutputSink.h"

namespace {

constexpr int kKeyController = 541;
constexpr int kKeyLogFile = 924;
constexpr int kKeyRaidOnly = 930;
constexpr const char* kAllValue = "706";

// Token codes of the global words.
constexpr int kTokPage = 329;
constexpr int kTokPageBreak = 343;
constexpr int kTokSilent = 344;
constexpr int kTokSetDebugLevel = 345;
constexpr int kTokLogFile = 346;
constexpr int kTokAppLogFile = 347;
constexpr int kTokNoLog = 348;
constexpr int kTokNewFile = 349;
constexpr int kTokWord = 342;
constexpr int kTokNumber = 353;
constexpr int kTokEqual = 500;

void printEnvelope(const char* text)
{
    if (isEsxcliBuild()) {
        std::fputs(text, stdout);
        std::fflush(stdout);
        interrupt::endIfPipeClosed(stdout);
    }
}

int numberOf(const Token* t)
{
    auto* v = dynamic_cast<TokenValueInt*>(t->getValue());
    return v ? v->getValue() : 0;
}

std::string textOf(const Token* t) { return t->getValue() ? t->getValue()->toString() : std::string(); }

}  // namespace

DazArurManager* DazArurManager::getInstance()
{
    static DazArurManager instance;
    return &instance;
}

int DazArurManager::normalizeCommand(const char* line, std::string& out)
{
    if (std::strstr(line, " -f ")) {
        out = line;
        return 0;
    }
    bool helpMode = commandSettings().helpMode;
    bool blankSeen = false, equalsSeen = false, separatorSeen = false;
    std::string result;
    result.reserve(std::strlen(line) * 2 + 1);
    for (size_t i = 0; line[i]; ++i) {
        char c = line[i];
        char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        bool nextIsDigit = std::isdigit(static_cast<unsigned char>(line[i + 1])) != 0;
        if (c == ' ') {
            result += c;
            blankSeen = true;
        } else if (c == '/' || c == '\\') {
            result += c;
            if (!equalsSeen)
                result += ' ';
            separatorSeen = true;
        } else if (c == '=') {
            result += c;
            equalsSeen = true;
        } else if (std::strchr("CDEFPSV", upper) && upper != '\0') {
            result += c;
            if (!blankSeen && separatorSeen && nextIsDigit && !helpMode)
                result += ' ';
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            if (helpMode && !blankSeen && separatorSeen) {
                bool previousDigit = i > 0 && std::isdigit(static_cast<unsigned char>(line[i - 1]));
                if (!previousDigit)
                    result += 'x';
            } else {
                result += c;
            }
        } else {
            result += c;
        }
    }
    // Taken whole: a copy would leave a key of the line behind.
    out = std::move(result);
    return 0;
}

int DazArurManager::applyGlobalOptions(TokenList* tokens)
{
    OsCtPrint* print = OsCtPrint::getInstance();
    int result = 0;
    uint16_t count = tokens->getCount();
    for (uint16_t i = 0; i < count; ++i) {
        Token* t = tokens->get(i);
        Token* next = i + 1 < count ? tokens->get(static_cast<uint16_t>(i + 1)) : nullptr;
        switch (t->getType()) {
        case kTokPage:
        case kTokPageBreak:
            t->setConsumed(1);
            if (!next) {
                print->setLinesPerPage(24);
            } else if (next->getType() == kTokNumber) {
                next->setConsumed(1);
                print->setLinesPerPage(static_cast<uint8_t>(numberOf(next)));
                ++i;
            } else if (next->getType() == kTokEqual && i + 2 < count &&
                       tokens->get(static_cast<uint16_t>(i + 2))->getType() == kTokNumber) {
                Token* value = tokens->get(static_cast<uint16_t>(i + 2));
                next->setConsumed(1);
                value->setConsumed(1);
                print->setLinesPerPage(static_cast<uint8_t>(numberOf(value)));
                i = static_cast<uint16_t>(i + 2);
            } else {
                result = -1;
            }
            break;
        case kTokSilent:
            t->setConsumed(1);
            print->setMode(print->getMode() & ~CtPrint::kScreen);
            break;
        case kTokSetDebugLevel:
            t->setConsumed(1);
            if (next && next->getType() == kTokNumber) {
                next->setConsumed(1);
                setCtDbgLevel(numberOf(next));
                dazArurLog().setMinLevel(static_cast<uint8_t>(numberOf(next)));
                ++i;
            } else {
                result = -1;
            }
            break;
        case kTokLogFile:
        case kTokAppLogFile:
            t->setConsumed(1);
            if (!next) {
                print->setMode(print->getMode() & ~CtPrint::kScreen);
            } else if (next->getType() == kTokWord) {
                next->setConsumed(1);
                print->setFileName(textOf(next));
                print->setMode(print->getMode() & ~CtPrint::kScreen);
                ++i;
            } else {
                result = -1;
            }
            break;
        case kTokNoLog:
            t->setConsumed(1);
            setDazArurLogMode(kLegacyLogOff);
            setCtDbgMode(kLegacyLogOff);
            print->setMode(print->getMode() & ~CtPrint::kFile);
            break;
        case kTokNewFile:
            t->setConsumed(1);
            setDazArurLogMode(kLegacyLogReplace);
            setCtDbgMode(kLegacyLogReplace);
            break;
        default:
            break;
        }
    }
    return result;
}

int DazArurManager::process(const std::string& command, CmdObject* cmd)
{
    OsCtPrint* print = OsCtPrint::getInstance();
    print->setMode(print->getMode() & ~CtPrint::kFile);
    newSyntax = false;
    // Every document of this command joins one JSON frame.
    OutputSink::instance().holdJsonFrame = true;

    printEnvelope(
        "<?xml version=\"1.0\"?><output xmlns:esxcli=\"arcadm\">\n<list type=\"string\">\n<string>\n");

    auto* tokenizer = new Tokenizer();
    std::unique_ptr<CmdObject> made;
    if (!cmd) {
        made = std::make_unique<CmdObject>();
        cmd = made.get();
    }
    TokenList* tokens = tokenizer->tokenize(command, cmd);
    if (!cmd->isNewSyntax())
        print->setMode(print->getMode() | CtPrint::kFile);

    int result;
    if (!tokens) {
        delete tokenizer;
        result = -1;
    } else {
        applyGlobalOptions(tokens);
        if (!cmd->isNewSyntax()) {
            printCommandStatus(-1, "Deprecated command. Please use the new syntax.", 255);
            delete tokenizer;
            result = -1;
        } else {
            newSyntax = true;
            bool fellBack = tokenizer->hasFallenBackToHelp() != 0;
            // The line asked for JSON but was refused: the syntax error went to
            // standard error, and the general help that answers it follows.
            if (fellBack && commandSettings().jsonRequested)
                OutputSink::instance().textToStandardError = true;
            delete tokenizer;
            result = runNewSyntax(cmd, fellBack, made);
        }
    }
    parsed = std::move(made);
    // The command has used its keys.
    ParseContext::program().wipeSecretOptions();

    OutputSink::instance().flushOutputBuffer();
    OutputSink::instance().closeJsonFrame();
    OutputSink::instance().holdJsonFrame = false;
    printEnvelope("</string></list></output>");
    return result;
}

int DazArurManager::runNewSyntax(CmdObject* cmd, bool fellBackToHelp, std::unique_ptr<CmdObject>& made)
{
    OsCtPrint* print = OsCtPrint::getInstance();
    OutputSink& sink = OutputSink::instance();
    CommandSettings& settings = commandSettings();
    setOutputFormat(cmd->getOutputFormat());
    sink.pageLength = static_cast<uint32_t>(cmd->getPageLength());
    sink.lineCount = 0;

    // A scale of the waits that cannot be is refused before anything waits.
    if (!sleepScaleIsValid()) {
        printCommandStatus(-1, "ARCADM_SLEEP_SCALE takes a number from 0 to 1000", 255);
        return -1;
    }

    auto* commands = new ArrayList<ParsedObject*>(4);
    KeyValueListHandle options(cmd);

    if (KeyValue* logFile = options.getKeyValue(kKeyLogFile)) {
        print->setMode(print->getMode() | CtPrint::kFile);
        sink.outputFileName = logFile->getValue();
        print->setFileName(logFile->getValue());
        sink.outputToFile = true;
        print->setMode(print->getMode() & ~CtPrint::kScreen);
    }

    // A target refused during the expansion fails the command.
    bool refused = false;
    int controllerOptions = options.countKey(kKeyController);
    if (controllerOptions > 0 && !fellBackToHelp) {
        bool all = options.getKeyValue(kKeyController, 0)->valueRef() == kAllValue;
        for (int i = 0; i < controllerOptions; ++i) {
            int number;
            if (all) {
                number = 252;
                settings.allControllers = true;
            } else {
                number = static_cast<int>(keyValueToUInt(options.getKeyValue(kKeyController, i)));
            }
            if (number >= 251 && !settings.allControllers) {
                uint8_t low = static_cast<uint8_t>(number);
                printCommandStatus(-1, "Controller " + std::to_string(low) + " not found ", low);
                refused = true;
                continue;
            }
            commands->add(new CmdObject(*cmd, number));
            if (all)
                break;
        }
    } else {
        // The fan-out deletes the command it is given.
        commands->add(made ? made.release() : cmd);
    }

    for (uint16_t i = 0; i < commands->getCount(); ++i) {
        int id = commands->get(i)->getCommandId();
        if (id == cur::TOKEN_DOWNLOAD) {
            settings.downloadCommand = true;
            break;
        }
        if (id == cur::TOKEN_ERASE) {
            settings.eraseCommand = true;
            break;
        }
        if (id == cur::TOKEN_SET || id == cur::TOKEN_GET) {
            settings.setGetCommand = true;
            break;
        }
    }

    for (uint16_t i = 0; i < commands->getCount(); ++i) {
        KeyValueList* list = static_cast<CmdObject*>(commands->get(i))->getKeyValueList();
        KeyValueListHandle h(list);
        for (uint32_t pos = static_cast<uint32_t>(h.countKey(kKeyController)); pos < h.size(); ++pos)
            if (h.at(pos) && h.at(pos)->getKey() == kKeyRaidOnly)
                settings.raidOnly = true;
    }

    int result = CpControllerMgmt::getInstance()->execute(commands);
    // The status printed and the exit code agree: a log file that failed
    // fails the command.
    return result == 0 && (refused || settings.destinationFailed) ? -1 : result;
}
