// The drive-security lock key: create (held by the controller or the key
// server), change with the old key, verify, escrow, suggest and destroy.
// The controller keeps no key: only a salted digest of each, so neither the
// state file nor the trace ever holds one, and every copy of a key the
// answers make is wiped before they return.
#include <string.h>
#include <sys/random.h>

#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>

#include "records/mfi/ZrCtrlInfoFields.h"
#include "records/mfi/ZrCtrlRequests.h"
#include "records/mfi/ZrEvent.h"
#include "records/mfi/ZrLockKey.h"
#include "records/mfi/ZrStatus.h"
#include "sim/hostlink/DcmdCall.h"
#include "sim/hostlink/FirmwareEvents.h"
#include "sim/hostlink/LockKeyState.h"
#include "sim/hostlink/Sha256.h"
#include "sim/hostlink/VdSecurity.h"
#include "sim/shared/JsonValues.h"

namespace sim {

namespace {

// Held by the controller, with or without a pass phrase.
constexpr uint64_t kBindingController = 1;
constexpr uint64_t kBindingWithPassPhrase = 2;

// A request record that carries a key, copied out of the caller's buffer
// and wiped however the answer ends.
template <typename Record>
class SecretRecord {
public:
    explicit SecretRecord(const DcmdCall& call) : received(receive(call, &record, sizeof record)) {}
    ~SecretRecord() { explicit_bzero(&record, sizeof record); }
    SecretRecord(const SecretRecord&) = delete;
    SecretRecord& operator=(const SecretRecord&) = delete;

    Record record{};
    bool received;
};

// The text of a field, at most its width.
size_t textLength(const char* field, size_t width) { return strnlen(field, width); }

std::string randomHex(size_t bytes)
{
    uint8_t random[32] = {};
    if (bytes > sizeof random)
        bytes = sizeof random;
    size_t got = 0;
    while (got < bytes) {
        ssize_t n = getrandom(random + got, bytes - got, 0);
        if (n <= 0)
            break;
        got += static_cast<size_t>(n);
    }
    char text[2 * sizeof random + 1] = {};
    for (size_t i = 0; i < bytes; ++i)
        std::snprintf(text + 2 * i, 3, "%02x", random[i]);
    return text;
}

// {"salt", "digest"}: the digest of the salt's text followed by the secret.
json digestOf(const char* secret, size_t length, const std::string& salt)
{
    std::string salted(salt.size() + length, '\0');
    std::memcpy(salted.data(), salt.data(), salt.size());
    std::memcpy(salted.data() + salt.size(), secret, length);
    std::string digest = sha256Hex(salted.data(), salted.size());
    explicit_bzero(salted.data(), salted.size());
    return json{{"salt", salt}, {"digest", digest}};
}

json newDigest(const char* secret, size_t length) { return digestOf(secret, length, randomHex(16)); }

bool matches(const json& stored, const char* secret, size_t length)
{
    if (!stored.is_object())
        return false;
    json again = digestOf(secret, length, textAt(stored, "salt"));
    return again["digest"] == stored.value("digest", "");
}

json& securityOf(json& controller) { return entryAt(controller, "security"); }

bool assigned(const json& security) { return numberAt(security, "binding") != 0; }

// A new key or a change, held by the controller or the key server.
uint32_t createKey(const DcmdCall& call)
{
    SecretRecord<ZR_LOCK_KEY_CREATE> in(call);
    if (!in.received)
        return ZR_STATUS_INVALID_ARGUMENTS;
    uint8_t flags = call.mbox(0);
    bool change = (flags & ZR_LOCK_KEY_REKEY) != 0;
    bool keyServer = (flags & ZR_LOCK_KEY_EKMS) != 0;
    json& security = securityOf(call.controller);
    if (!change && assigned(security))
        return ZR_STATUS_KEY_EXISTS;
    if (change && !assigned(security))
        return ZR_STATUS_REKEY_REFUSED;
    json held = json::object();
    if (keyServer) {
        if (!hasFlag(call.controller, "ekmSupported"))
            return ZR_STATUS_INVALID_COMMAND;
        held["binding"] = ZR_LOCK_KEY_BINDING_EKMS;
    } else {
        size_t keyLength = textLength(in.record.securityKey, sizeof in.record.securityKey);
        if (keyLength == 0 || keyLength == sizeof in.record.securityKey)
            return ZR_STATUS_KEY_INVALID;
        size_t phraseLength = textLength(in.record.passPhrase, sizeof in.record.passPhrase);
        held["key"] = newDigest(in.record.securityKey, keyLength);
        if (phraseLength != 0 && phraseLength < sizeof in.record.passPhrase)
            held["passPhrase"] = newDigest(in.record.passPhrase, phraseLength);
        held["binding"] = phraseLength != 0 ? kBindingWithPassPhrase : kBindingController;
    }
    held["volatile"] = (flags & ZR_LOCK_KEY_VOLATILE) != 0;
    if (change) {
        // Takes effect when committed with the old key.
        security["pending"] = held;
    } else {
        for (auto& [name, value] : held.items())
            security[name] = value;
        security["failed"] = false;
        logControllerEvent(call.controller, ZR_EVT_CODE_KEY_CREATED);
    }
    if (keyServer)
        security["rebootRequired"] = true;
    size_t idLength = textLength(in.record.keyId, sizeof in.record.keyId);
    if (idLength != 0)
        call.controller["keyId"] = std::string(in.record.keyId, idLength);
    call.changed();
    return ZR_STATUS_OK;
}

// Commits a pending change: with the old key, or an empty record for the
// key server.
uint32_t rekey(const DcmdCall& call)
{
    SecretRecord<ZR_LOCK_KEY> in(call);
    if (!in.received)
        return ZR_STATUS_INVALID_ARGUMENTS;
    json& security = securityOf(call.controller);
    auto pending = security.find("pending");
    if (pending == security.end() || !pending->is_object())
        return ZR_STATUS_REKEY_REFUSED;
    size_t length = textLength(in.record.key, sizeof in.record.key);
    bool keyServer = numberAt(security, "binding") == ZR_LOCK_KEY_BINDING_EKMS;
    if (keyServer ? length != 0 : !matches(security.value("key", json()), in.record.key, length))
        return ZR_STATUS_KEY_MISMATCH;
    json next = *pending;
    security.erase("pending");
    security.erase("key");
    security.erase("passPhrase");
    for (auto& [name, value] : next.items())
        security[name] = value;
    security["failed"] = false;
    logControllerEvent(call.controller, ZR_EVT_CODE_KEY_CHANGED);
    call.changed();
    return ZR_STATUS_OK;
}

uint32_t verifyKey(const DcmdCall& call)
{
    SecretRecord<ZR_LOCK_KEY> in(call);
    if (!in.received)
        return ZR_STATUS_INVALID_ARGUMENTS;
    json& security = securityOf(call.controller);
    if (!security.contains("key"))
        return ZR_STATUS_KEY_INVALID;
    size_t length = textLength(in.record.key, sizeof in.record.key);
    return matches(security["key"], in.record.key, length) ? ZR_STATUS_OK : ZR_STATUS_KEY_MISMATCH;
}

// Drives locked by another controller's key whose digest the key matches
// are unlocked; false when there is none.
bool unlockForeignDrives(json& controller, const char* key, size_t length)
{
    bool unlocked = false;
    auto drives = controller.find("drives");
    if (drives == controller.end() || !drives->is_array())
        return false;
    for (json& drive : *drives) {
        auto security = drive.find("security");
        if (security == drive.end() || !security->is_object() || !security->contains("foreignKey"))
            continue;
        if (!matches((*security)["foreignKey"], key, length))
            continue;
        (*security)["locked"] = false;
        (*security)["foreignLocked"] = false;
        unlocked = true;
    }
    return unlocked;
}

// The escrow copy of the key unlocks a key that failed, or the drives that
// another controller's key locked.
uint32_t keyFromEscrow(const DcmdCall& call)
{
    SecretRecord<ZR_LOCK_KEY> in(call);
    if (!in.received)
        return ZR_STATUS_INVALID_ARGUMENTS;
    size_t length = textLength(in.record.key, sizeof in.record.key);
    if (unlockForeignDrives(call.controller, in.record.key, length)) {
        logControllerEvent(call.controller, ZR_EVT_CODE_KEY_ESCROW_VERIFIED);
        call.changed();
        return ZR_STATUS_OK;
    }
    json& security = securityOf(call.controller);
    if (!security.contains("key"))
        return ZR_STATUS_ESCROW_REFUSED;
    if (!matches(security["key"], in.record.key, length))
        return ZR_STATUS_KEY_MISMATCH;
    security["failed"] = false;
    logControllerEvent(call.controller, ZR_EVT_CODE_KEY_ESCROW_VERIFIED);
    call.changed();
    return ZR_STATUS_OK;
}

// A key of every character class, made anew each time and kept nowhere.
uint32_t suggestKey(const DcmdCall& call)
{
    static const char kClasses[][27] = {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", "abcdefghijklmnopqrstuvwxyz",
                                        "0123456789", "!#$%&*+-.=?@^_~"};
    char answer[ZR_SUGGESTED_KEY_SIZE] = {};
    uint8_t random[24] = {};
    if (getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random))
        return ZR_STATUS_INVALID_COMMAND;
    for (size_t i = 0; i < sizeof random; ++i) {
        const char* letters = kClasses[i % std::size(kClasses)];
        answer[i] = letters[random[i] % std::strlen(letters)];
    }
    uint32_t status = answerWith(call, answer, sizeof answer);
    explicit_bzero(answer, sizeof answer);
    explicit_bzero(random, sizeof random);
    return status;
}

// The key of a secured virtual drive stays.
uint32_t destroyKey(const DcmdCall& call)
{
    json& security = securityOf(call.controller);
    if (!assigned(security))
        return ZR_STATUS_KEY_INVALID;
    if (securedVdPresent(call.controller))
        return ZR_STATUS_SECURE_LD_PRESENT;
    security = json{{"binding", 0}};
    call.controller.erase("keyId");
    logControllerEvent(call.controller, ZR_EVT_CODE_KEY_DESTROYED);
    call.changed();
    return ZR_STATUS_OK;
}

constexpr DcmdRoute kRoutes[] = {
    {ZR_DCMD_CTRL_LOCK_KEY_CREATE, createKey},          {ZR_DCMD_CTRL_LOCK_KEY_SUGGEST, suggestKey},
    {ZR_DCMD_CTRL_LOCK_KEY_VERIFY, verifyKey},          {ZR_DCMD_CTRL_LOCK_KEY_REKEY, rekey},
    {ZR_DCMD_CTRL_LOCK_KEY_FROM_ESCROW, keyFromEscrow}, {ZR_DCMD_CTRL_LOCK_KEY_DESTROY, destroyKey},
};

}  // namespace

void fillSecurityState(const json& controller, ZR_CTRL_INFO* info)
{
    auto it = controller.find("security");
    if (it == controller.end() || !it->is_object())
        return;
    const json& security = *it;
    setFlag(*info, zr_ctrl_info::lockKeyAssigned, assigned(security));
    setFlag(*info, zr_ctrl_info::lockKeyFailed, security.value("failed", false));
    setFlag(*info, zr_ctrl_info::rebootForSecurity, security.value("rebootRequired", false));
    info->lockKeyBinding = numberAt<uint8_t>(security, "binding");
}

bool securityAfterRestart(json& controller)
{
    auto it = controller.find("security");
    return it != controller.end() && it->is_object() && it->erase("rebootRequired") != 0;
}

DcmdRoutes lockKeyRoutes() { return kRoutes; }

}  // namespace sim
