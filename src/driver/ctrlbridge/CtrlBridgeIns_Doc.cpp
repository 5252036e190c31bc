// Download and the controller's documents: listing, upload, delete, start, time estimate,
// current document and the calibration run.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "CtrlBridgeIns.h"
#include "platform/Files.h"

namespace {

// The controller's name of a job file: the file name without any ".hv" in it.
std::string DocumentName(const char* path) {
    // Example: "jobs/cut.hv" gives "cut", and "a.hvx.hv" gives "ax" after two passes, since every
    // occurrence is removed, not just a suffix. A null path gives an empty name.
    std::string name = vl::FileNameOf(vl::ToSlashes(path ? path : ""));
    for (size_t at; (at = name.find(".hv")) != std::string::npos;) name.erase(at, 3);
    return name;
}

int ClampCount(int n) {
    // Example: a negative count reads as 0 and 20000 reads as kMaxDocuments, which bounds the
    // loops over documents.
    return std::clamp(n, 0, CCtrlBridgeIns::kMaxDocuments);
}

}  // namespace

int CCtrlBridgeIns::DownloadJobFile(const char* path) {
    return OnLink(CB_SRC_DOC, [&]() -> int {
        int rc = CheckStatus(CB_SRC_DOC, __LINE__);
        if (rc != 0) return rc;
        const std::string name = DocumentName(path);

        // Documents of the same name go first, highest index first so the lower ones stay valid.
        int count = 0;
        if (kit_->GetTotalDocNum(&count) != 0) {
            Log(LOG_ERROR, CB_SRC_DOC, __LINE__, "_Doc_DeleteSameFile失败");
            return DRIVER_ERR_JOB_FILE;
        }
        count = ClampCount(count);
        if (count > 0) {
            // All names are read before any delete, because a delete shifts the 1-based indices of
            // the documents above it.
            std::vector<std::string> names(static_cast<size_t>(count));
            for (int i = 1; i <= count; ++i) {
                char buf[MK_NAME_SIZE] = {};
                kit_->GetDocumentName(i, buf);
                // A failed name read is not checked; the zeroed buffer then gives an empty name.
                buf[MK_NAME_SIZE - 1] = 0;
                names[static_cast<size_t>(i - 1)] = buf;
            }
            bool deleted = false;
            // Example: with names a, b, a and the job name a, index 3 is deleted and then index 1.
            // Deleting 1 first would move the second a to index 2.
            for (int i = count; i >= 1; --i) {
                if (names[static_cast<size_t>(i - 1)] == name && kit_->DeleteDocument(i) == 0) deleted = true;
            }
            if (deleted) Sleep(1000);
        }

        FILE* f = path ? std::fopen(path, "rb") : nullptr;
        if (!f) {
            Log(LOG_ERROR, CB_SRC_DOC, __LINE__, "打开文件失败");
            return DRIVER_ERR_JOB_FILE;
        }
        kit_->StrtWFile(nullptr);
        if (kit_->StrtDownFile(name.c_str()) != 0) {
            Log(LOG_ERROR, CB_SRC_DOC, __LINE__, "MK_StrtDownFile失败");
            std::fclose(f);
            return DRIVER_ERR_JOB_FILE;
        }
        // The file is read in large pieces (a read of a few KiB each is a system call per
        // four blocks), and handed over in blocks of 1024 bytes.
        constexpr size_t kBlock = 1024;
        std::vector<char> chunk(256 * kBlock);
        // Example: a 2500-byte file reads 2500 bytes at once, short of the 256 KiB chunk. It goes
        // out as 1024, 1024 and 452 bytes, and the short read ends the loop. End of file and a
        // read error both end it this way, hence the ferror check after it.
        while (true) {
            const size_t got = std::fread(chunk.data(), 1, chunk.size(), f);
            for (size_t at = 0; at < got; at += kBlock) {
                const size_t n = std::min(kBlock, got - at);
                if (kit_->WritePort(chunk.data() + at, static_cast<int>(n)) != 0) {
                    Log(LOG_ERROR, CB_SRC_DOC, __LINE__, "MK_WritePort失败");
                    std::fclose(f);
                    return DRIVER_ERR_JOB_FILE;
                }
            }
            if (got < chunk.size()) break;
        }
        // A file that cannot be read to its end (a folder, an I/O error) is no job: the
        // stream is left unfinished, and closing the link drops what was sent of it.
        const bool readFailed = std::ferror(f) != 0;
        std::fclose(f);
        if (readFailed) {
            Log(LOG_ERROR, CB_SRC_DOC, __LINE__, "读取文件失败");
            return DRIVER_ERR_JOB_FILE;
        }
        // The blocks count as stored only once the controller acknowledged every byte.
        if (kit_->FlushPort() != 0) {
            Log(LOG_ERROR, CB_SRC_DOC, __LINE__, "MK_WritePort失败");
            return DRIVER_ERR_JOB_FILE;
        }
        // The new document is taken to be the last one and made current. A failed count leaves the
        // current document unchanged and still returns 0.
        if (kit_->GetTotalDocNum(&count) == 0 && count > 0) kit_->SetCurFileIdx(count);
        return 0;
    });
}

int CCtrlBridgeIns::UploadDocument(const char* file, int index) {
    // Indices here are 0-based, and the library counts from 1, hence the index + 1 below.
    if (!file || !*file) return DRIVER_ERR_CONNECT;
    // A target folder that is not there fails before the controller is asked for anything.
    const std::string folder = vl::FolderOf(file);
    if (!folder.empty() && !vl::FolderExists(folder)) return DRIVER_ERR_CONNECT;
    // The pages collect outside OnLink, so the file is written after the link has closed.
    std::string data;
    const int rc = OnLink(CB_SRC_DOC, [&]() -> int {
        int pages = 0;
        if (kit_->GetDocumentPageNum(index + 1, &pages) != 0) {
            Log(LOG_ERROR, CB_SRC_DOC, __LINE__, "MK_GetDocumentPageNum失败");
            return DRIVER_ERR_READ;
        }
        std::vector<char> buf(MK_PAGE_SIZE);
        for (int page = 0; page < pages; ++page) {
            std::fill(buf.begin(), buf.end(), 0);
            int length = 0;
            short r = kit_->GetDocumentPageData(index + 1, page, buf.data(), &length);
            // MK_LAST_PAGE marks the final page, which may be empty.
            if (r != 0 && r != MK_LAST_PAGE) {
                Log(LOG_ERROR, CB_SRC_DOC, __LINE__, "MK_GetDocumentPageData失败");
                return DRIVER_ERR_READ;
            }
            // A length above the buffer, or an empty page that is not the last, counts as a broken
            // reply. When the counted pages run out without a last-page mark, the loop ends and
            // the data that arrived is used.
            if (length > MK_PAGE_SIZE || (r != MK_LAST_PAGE && length < 1)) {
                Log(LOG_ERROR, CB_SRC_DOC, __LINE__, "MK_GetDocumentPageData失败");
                return DRIVER_ERR_READ;
            }
            if (length > 0) data.append(buf.data(), static_cast<size_t>(length));
            if (r == MK_LAST_PAGE) break;
        }
        return 0;
    });
    if (rc != 0) return rc;
    // Every page arrived: the file is replaced whole or left as it was.
    return vl::WriteFileAtomic(file, data) ? 0 : DRIVER_ERR_CONNECT;
}

int CCtrlBridgeIns::ListDocuments(SDocumentInfo** list, int* count) {
    return OnLink(CB_SRC_DOC, [&]() -> int {
        int n = 0;
        if (kit_->GetTotalDocNum(&n) != 0) {
            Log(LOG_ERROR, CB_SRC_DOC, __LINE__, "MK_GetTotalDocNum失败");
            return DRIVER_ERR_READ;
        }
        n = ClampCount(n);
        SDocumentInfo* docs = nullptr;
        if (n > 0) {
            // The caller owns the array and returns it through FreeDocumentList; with no
            // documents, *list gets null.
            docs = new SDocumentInfo[static_cast<size_t>(n)];
            std::memset(docs, 0, sizeof(SDocumentInfo) * static_cast<size_t>(n));
            for (int i = 1; i <= n; ++i) {
                char name[MK_NAME_SIZE] = {};
                // Name and time reads are not checked, so a failed read leaves that entry zeroed
                // instead of failing the list.
                kit_->GetDocumentName(i, name);
                std::memcpy(docs[i - 1].szName, name, sizeof docs[i - 1].szName);
                docs[i - 1].szName[sizeof docs[i - 1].szName - 1] = 0;
                kit_->GetDocumentTime(i, &docs[i - 1].nTime);
            }
        }
        if (list) {
            *list = docs;
        } else {
            delete[] docs;
        }
        if (count) *count = n;
        return 0;
    });
}

int CCtrlBridgeIns::FreeDocumentList(SDocumentInfo* list) {
    delete[] list;
    return 0;
}

int CCtrlBridgeIns::GetDocumentCount(int* count, int* current) {
    return OnLink(CB_SRC_DOC, [&]() -> int {
        int n = 0, cur = 0;
        if (kit_->GetTotalDocNum(&n) != 0) {
            Log(LOG_ERROR, CB_SRC_DOC, __LINE__, "MK_GetTotalDocNum失败");
            return DRIVER_ERR_READ;
        }
        if (kit_->GetCurFileIdx(&cur) != 0) {
            Log(LOG_ERROR, CB_SRC_DOC, __LINE__, "MK_GetCurFileIdx失败");
            return DRIVER_ERR_READ;
        }
        n = ClampCount(n);
        if (count) *count = n;
        // The result is made 0-based, with -1 for none. Example: with 5 documents, library index 3
        // gives 2, index 0 gives -1, and index 9 is clamped to 5 and gives 4.
        if (current) *current = std::clamp(cur, 0, n) - 1;
        return 0;
    });
}

int CCtrlBridgeIns::GetDocumentTime(int index, int* time) {
    return OnLink(CB_SRC_DOC, [&]() -> int {
        int t = 0;
        if (kit_->GetDocumentTime(index + 1, &t) != 0) {
            Log(LOG_ERROR, CB_SRC_DOC, __LINE__, "MK_GetDocumentTime失败");
            return DRIVER_ERR_READ;
        }
        if (time) *time = t;
        return 0;
    });
}

int CCtrlBridgeIns::DeleteDocument(int index) {
    return OnLink(CB_SRC_DOC, [&]() -> int {
        if (kit_->DeleteDocument(index + 1) != 0) {
            Log(LOG_ERROR, CB_SRC_DOC, __LINE__, "MK_DeleteDocument失败");
            return DRIVER_ERR_READ;
        }
        return 0;
    });
}

int CCtrlBridgeIns::StartDocument(int index) {
    return OnLink(CB_SRC_DOC, [&]() -> int {
        int rc = CheckStatus(CB_SRC_DOC, __LINE__);
        if (rc != 0) return rc;
        return StartSelected(index + 1, CB_SRC_DOC, __LINE__);
    });
}

int CCtrlBridgeIns::SetCurrentDocument(int index) {
    return OnLink(CB_SRC_DOC, [&]() -> int {
        // A running or paused job refuses the change before the library is asked.
        int rc = CheckStatus(CB_SRC_DOC, __LINE__);
        if (rc != 0) return rc;
        if (kit_->SetCurFileIdx(index + 1) != 0) {
            Log(LOG_ERROR, CB_SRC_DOC, __LINE__, "MK_SetCurFileIdx失败");
            return DRIVER_ERR_FAILED;
        }
        return 0;
    });
}

int CCtrlBridgeIns::WaitUntilIdle(const char* source, int line, const char* readFailText,
                                  bool logThirdFailure) {
    bool sawRunning = false;
    int failures = 0, idleReads = 0;
    // There are at most kRunWaitLimitMs / 1000 = 14400 reads, one second apart, so the four-hour
    // limit is counted in sleeps, not clock time.
    for (int waited = 0; waited < kRunWaitLimitMs; waited += 1000) {
        Sleep(1000);
        MK_STATUS st{};
        if (kit_->GetMachineStatus(&st) != 0) {
            Log(LOG_ERROR, source, line, "%s", readFailText);
            // Only failures in a row count, because a good read resets the count.
            if (++failures >= 3) {
                if (logThirdFailure) Log(LOG_ERROR, source, line, "3次获取机器状态失败，判定通信异常");
                return DRIVER_ERR_STATUS;
            }
            continue;
        }
        // Example: idle, idle, idle returns after the third read, about 3 s; running followed by
        // idle returns at that first idle read.
        failures = 0;
        if (st.nRunning) {
            sawRunning = true;
            idleReads = 0;
            continue;
        }
        // Idle: after the run was seen, or when the controller stays idle (a run too short to see).
        if (sawRunning || ++idleReads >= 3) return 0;
    }
    Log(LOG_ERROR, source, line, "等待主板超时");
    return DRIVER_ERR_FAILED;
}

int CCtrlBridgeIns::EstimateDocumentTime(int index) {
    return OnLink(CB_SRC_DOC, [&]() -> int {
        int rc = CheckStatus(CB_SRC_DOC, __LINE__);
        if (rc != 0) return rc;
        if (kit_->CalDocumentTime(index + 1) != 0) {
            Log(LOG_ERROR, CB_SRC_DOC, __LINE__, "MK_CalDocumentTime失败");
            return DRIVER_ERR_FAILED;
        }
        // The wait runs on the same open link that started the estimate, until the controller
        // reports idle.
        return WaitUntilIdle(CB_SRC_DOC, __LINE__, "MK_GetMachineStauts失败", false);
    });
}

int CCtrlBridgeIns::RunCalibration(const char* path) {
    // The lock is held for the whole run. Each call below opens and closes its own link, while no
    // other thread's operation can come between the steps.
    Lock lock(opLock_);
    Log(LOG_INFO, CB_SRC_DOC, __LINE__, "校准开始...");
    Log(LOG_INFO, CB_SRC_DOC, __LINE__, "读取主板中文本数量...");
    int count = 0, previous = -1;
    int rc = GetDocumentCount(&count, &previous);
    if (rc != 0) {
        Log(LOG_ERROR, CB_SRC_DOC, __LINE__, "读取文档个数失败");
        return rc;
    }
    // The current document is found again by its name: the download may move it.
    std::string previousName;
    if (previous >= 0) {
        SDocumentInfo* list = nullptr;
        int n = 0;
        if (ListDocuments(&list, &n) == 0 && previous < n) previousName = list[previous].szName;
        FreeDocumentList(list);
    }
    Log(LOG_INFO, CB_SRC_DOC, __LINE__, "将校准图导入主板");
    rc = DownloadJobFile(path);
    if (rc != 0) {
        Log(LOG_ERROR, CB_SRC_DOC, __LINE__, "导入校准图失败");
        return rc;
    }
    Log(LOG_INFO, CB_SRC_DOC, __LINE__, "等待主板就绪");
    // The download made the new document current; a document of the same name it replaced
    // may have moved it below count + 1.
    int newCount = 0, newDoc = -1;
    // Example: with 4 documents and none of the same name removed, the new document is the fifth,
    // 0-based index 4, which equals the old count used as the fallback.
    if (GetDocumentCount(&newCount, &newDoc) != 0 || newDoc < 0) newDoc = count;
    Sleep(1000);
    Log(LOG_INFO, CB_SRC_DOC, __LINE__, "开始加工");
    // A failed start skips the wait but still goes on to delete the calibration document and
    // restore the current one.
    int result = StartDocument(newDoc);
    if (result != 0) {
        Sleep(100);
        Log(LOG_ERROR, CB_SRC_DOC, __LINE__, "启动加工失败");
    } else {
        Log(LOG_INFO, CB_SRC_DOC, __LINE__, "等待加工完成");
        Sleep(1000);
        // The wait never answers DRIVER_ERR_CONNECT: that one means the link did not open.
        const int waited =
            OnLink(CB_SRC_DOC, [&] { return WaitUntilIdle(CB_SRC_DOC, __LINE__, "获取机器状态失败", true); });
        if (waited == DRIVER_ERR_CONNECT) {
            Log(LOG_ERROR, CB_SRC_DOC, __LINE__, "联机失败");
            result = DRIVER_ERR_CONNECT;
        } else {
            // Three failed status reads in a row return at once and skip the clean-up below.
            if (waited == DRIVER_ERR_STATUS) return waited;
            result = waited;
        }
    }
    Log(LOG_ERROR, CB_SRC_DOC, __LINE__, "加工完成，删除主板中的校准文档");
    DeleteDocument(newDoc);
    Sleep(100);
    if (!previousName.empty()) {
        SDocumentInfo* list = nullptr;
        int n = 0;
        if (ListDocuments(&list, &n) == 0) {
            // The previous document is found by name because the download and the delete shift
            // indices. When the name is not found, the old index is used.
            for (int i = 0; i < n; ++i) {
                if (previousName == list[i].szName) {
                    previous = i;
                    break;
                }
            }
        }
        FreeDocumentList(list);
    }
    if (previous >= 0) SetCurrentDocument(previous);
    Log(LOG_ERROR, CB_SRC_DOC, __LINE__, "校准完成");
    return result;
}

int CCtrlBridgeIns::CreatePreviewBmp(const char* jobFile, const char* bmpFile, int width, int height) {
    Lock lock(opLock_);
    // The preview is made in the library without opening the link. The lock only keeps it apart
    // from other operations, and the result is narrowed to short.
    return static_cast<short>(kit_->CreatePreviewBMP(jobFile, bmpFile, width, height, 0));
}
