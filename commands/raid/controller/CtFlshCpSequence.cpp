// The flash sequence of the controller flash: open with retries, the
// download in chunks with progress lines, the flash request with its
// options, the close after every failure once a transfer is open, and the
// result report.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "base/CommandSettings.h"
#include "base/CtMessage.h"
#include "base/DebugLog.h"
#include "base/PrintableText.h"
#include "base/Resource.h"
#include "cli/CpController.h"
#include "commands/raid/controller/CtFlshCp.h"
#include "records/mfi/ZrBbu.h"
#include "records/mfi/ZrCtrlInfoFields.h"
#include "records/mfi/ZrFlashImage.h"
#include "records/mfi/ZrStatus.h"

namespace {

constexpr int kOpenAttempts = 3;
constexpr unsigned kOpenRetrySeconds = 30;

std::string forceSuggestion(const std::string& text, bool force)
{
    return text + (force ? "." : ", Try 'force' option.");
}

}  // namespace

int CtFlshCp::SendFlashCmd(uint32_t opcode, uint32_t mbox0, void* data, CpController* controller,
                           uint32_t length)
{
    debugLog(3, "Entering CtFlshCp::SendFlashCmd");
    if (length || opcode == ZR_DCMD_CTRL_GET_INFO || opcode == ZR_DCMD_BBU_GET_DESIGN_INFO)
        debugLog(4, "CtFlshCp::SendFlashCmd - Executing command - Data length=%ld",
                 static_cast<long>(length                            ? length
                                   : opcode == ZR_DCMD_CTRL_GET_INFO ? sizeof(ZR_CTRL_INFO)
                                                                     : sizeof(ZR_BBU_DESIGN_INFO)));
    else
        debugLog(4, "CtFlshCp::SendFlashCmd - Executing command - Data length is zero");
    return sendFlashRequest(opcode, mbox0, data, controller, length);
}

int CtFlshCp::reportOpenFailure(int rc)
{
    char text[200];
    switch (rc) {
    case ZR_STATUS_PRESERVED_CACHE:
        std::snprintf(text, sizeof text, "Controller has preserved cache for offline or missing %s's.",
                      Resource::getInstance()->getWord(Resource::kVdObj));
        break;
    case ZR_STATUS_FLASH_ALLOC_FAILED:
        std::snprintf(text, sizeof text, "Firmware Failed to Allocate Memory for Flash. Stop!!!");
        break;
    case ZR_STATUS_FLASH_IN_PROGRESS:
        std::snprintf(text, sizeof text, "Flash download is already in progress. Stop!!!");
        break;
    default: {
        std::string status = getfwerrordescription(rc);
        std::snprintf(text, sizeof text, "%s", status.empty() ? "Firmware flash failed" : status.c_str());
    }
    }
    return handleOuput(rc, text);
}

void CtFlshCp::addVersionRows(const FlashPlan& plan)
{
    if (plan.noVersionCheck)
        return;
    std::string current = printableText(plan.current.c_str(), plan.current.size());
    std::string next = printableText(plan.next.c_str(), plan.next.size());
    if (plan.packageRows) {
        (*responseData)["Current package version"] = json::String(current);
        (*responseData)["New package version"] = json::String(next);
    } else if (plan.versionRows) {
        (*responseData)["Current FW version"] = json::String(current);
        (*responseData)["New FW version"] = json::String(next);
    }
}

int CtFlshCp::runFlashSequence(CpController* controller, const FlashPlan& plan)
{
    auto close = [&] {
        debugLog(4, "CtFlshCp::process - Issuing ZR_DCMD_CTRL_FLASH_FW_CLOSE DCMD");
        int rc = SendFlashCmd(ZR_DCMD_CTRL_FLASH_FW_CLOSE, 0, nullptr, controller, 0);
        debugLog(4, "CtFlshCp::process - ZR_DCMD_CTRL_FLASH_FW_CLOSE DCMD call retCode=%d", rc);
        return rc;
    };
    auto statusText = [&](int rc) {
        std::string text = getfwerrordescription(rc);
        return text.empty() ? std::string("Firmware flash failed") : text;
    };

    int rc = 0;
    for (int failed = 0; failed < kOpenAttempts; ++failed) {
        debugLog(4, "CtFlshCp::process - Issuing ZR_DCMD_CTRL_FLASH_FW_OPEN DCMD - retryCount=%d", failed);
        rc = SendFlashCmd(ZR_DCMD_CTRL_FLASH_FW_OPEN, plan.size, nullptr, controller, 0);
        debugLog(4, "CtFlshCp::process - ZR_DCMD_CTRL_FLASH_FW_OPEN DCMD call retCode=%d", rc);
        if (rc == 0)
            break;
        std::fputs("Controller FLASH Open Failed. Retrying...\n", noticeStream());
        std::fflush(noticeStream());
        if (wait)
            wait(kOpenRetrySeconds);
    }
    if (rc != 0)
        return reportOpenFailure(rc);

    // The chunks come from the image as it was checked.
    uint64_t sent = 0;
    unsigned progress = 0;
    for (uint32_t chunk = 0; sent < plan.size; ++chunk) {
        auto n = static_cast<uint32_t>(std::min<uint64_t>(kZrFlashChunk, plan.size - sent));
        debugLog(4, "CtFlshCp::process - Issuing ZR_DCMD_CTRL_FLASH_FW_DOWNLOAD DCMD");
        rc = SendFlashCmd(ZR_DCMD_CTRL_FLASH_FW_DOWNLOAD, chunk * kZrFlashChunk,
                          const_cast<uint8_t*>(plan.image + sent), controller, n);
        debugLog(4, "CtFlshCp::process - ZR_DCMD_CTRL_FLASH_FW_DOWNLOAD DCMD call retCode=%d", rc);
        if (rc != 0) {
            handleOuput(rc, getfwerrordescription(rc));
            break;
        }
        sent += n;
        if (sent > uint64_t{progress + 5} * plan.size / 100) {
            progress += 5;
            char line[64];
            std::snprintf(line, sizeof line, "\r%u %%  Download Completed", progress);
            printMessage(kPrintText, line);
        }
    }
    if (rc == 0)
        printMessage(kPrintText, "\rDownload Completed.     \n");
    if (rc != 0) {
        int closed = close();
        if (closed == 0)
            return -1;
        return handleOuput(closed, getfwerrordescription(closed));
    }

    auto info = std::make_unique<ZR_CTRL_INFO>();
    std::memset(info.get(), 0, sizeof *info);
    debugLog(4, "CtFlshCp::process - Issuing ZR_DCMD_CTRL_GET_INFO DCMD");
    rc = SendFlashCmd(ZR_DCMD_CTRL_GET_INFO, 0, info.get(), controller, 0);
    debugLog(4, "CtFlshCp::process - ZR_DCMD_CTRL_GET_INFO DCMD call retCode=%d", rc);
    if (rc != 0) {
        // The transfer is not left open for the next command to trip over.
        close();
        return handleOuput(rc, getfwerrordescription(rc));
    }

    printMessage(kPrintFlashingImage);
    uint8_t mailbox[4] = {};
    if (plan.force) {
        if (!testFlag(*info, zr_ctrl_info::forceFlash)) {
            close();
            return handleOuput(-1, "FW force flash is not supported");
        }
        mailbox[ZR_FLASH_MAILBOX_MODE] = ZR_FLASH_FORCE;
    }
    if (testFlag(*info, zr_ctrl_info::backupImageInfo)) {
        if (plan.localeGiven)
            mailbox[ZR_FLASH_MAILBOX_LOCALE] = plan.locale;
        if (plan.bootBlock)
            mailbox[ZR_FLASH_MAILBOX_MODE] = ZR_FLASH_BOOT_BLOCK;
    }
    bool shutdown = false;
    if (plan.resetNow) {
        if (!testFlag(*info, zr_ctrl_info::onlineFwUpdate)) {
            close();
            return handleOuput(-1, "Online FW update not supported");
        }
        mailbox[0] = ZR_FLASH_RESET_NOW;
    }
    uint32_t word = 0;
    std::memcpy(&word, mailbox, sizeof word);
    debugLog(4, "CtFlshCp::process - Issuing ZR_DCMD_CTRL_FLASH_FW_FLASH DCMD");
    rc = SendFlashCmd(ZR_DCMD_CTRL_FLASH_FW_FLASH, word, nullptr, controller, 0);
    debugLog(4, "CtFlshCp::process - ZR_DCMD_CTRL_FLASH_FW_FLASH DCMD call retCode=%d", rc);
    if (rc == static_cast<int>(ZR_STATUS_FLASH_SHUTDOWN_NEEDED)) {
        if (plan.resetNow)
            close();
        shutdown = true;
        rc = 0;
    }
    info.reset();
    if (rc != 0) {
        close();
        std::string text;
        if (rc == static_cast<int>(ZR_STATUS_FLASH_NEEDS_FORCE) ||
            (!plan.resetNow && rc == static_cast<int>(ZR_STATUS_FLASH_NOT_SUPPORTED)))
            text = forceSuggestion(getfwerrordescription(rc), plan.force);
        else if (plan.resetNow && rc == static_cast<int>(ZR_STATUS_FLASH_NOT_SUPPORTED))
            text = "flash image is not supported\n";
        else if (plan.resetNow && rc == static_cast<int>(ZR_STATUS_ONLINE_UPDATE_IMPOSSIBLE))
            text =
                "Online FW update is not possible.Please reboot the system for the changes to take effect\n";
        else
            text = statusText(rc);
        return handleOuput(rc, text);
    }

    const char* done =
        shutdown        ? "F/W Flash Completed. Please shutdown the system for the changes to take effect"
        : plan.resetNow ? "F/W Flash Completed."
                        : "F/W Flash Completed. Please reboot the system for the changes to take effect";
    addVersionRows(plan);
    handleOuput(0, done);
    debugLog(3, "Exiting CtFlshCp::process with retCode=%d", 0);
    return 0;
}
