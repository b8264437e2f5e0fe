/*
 * Declares the state record, whose initial values are also what a newly created file contains, and
 * the functions that load it, save it and explain a failure.
 */
#pragma once
// The updater's per-user state, "setting.json" in its data folder.
#include <QString>

#include <cstdint>

struct DNJsonDatas {
    bool AutoCheckUpdate = true;
    bool ShowOnNewInformation = true;
    int32_t ShowOption = 1;
    int32_t ShowHello = 0;
    QString LastExecDate;
    QString LastRSSItemDate;
};

namespace DnUpdateJson {
// The three failures each have their own message text in GetErrorMessage.
enum DnUpdateJsonErrorCode {
    Success = 30000,
    CannotOpen = 30001,
    CannotCreate = 30002,
    CannotWrite = 30003,
};

DnUpdateJsonErrorCode ReadJson(DNJsonDatas& datas, QString folder);
DnUpdateJsonErrorCode CreateJsonFile(DNJsonDatas& datas, QString folder);
QString GetErrorMessage(DnUpdateJsonErrorCode code);
} // namespace DnUpdateJson
