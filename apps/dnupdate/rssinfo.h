/*
 * Declares the record that one feed item is read into and the functions that fill a list of them
 * and explain a failed read.
 */
#pragma once
// The maker's news feed: one record per "item" element.
#include <QList>
#include <QNetworkReply>
#include <QString>
#include <QStringList>

struct RssInfoDatas {
    QString title;
    QString description;
    QString link;
    QString guid;
    QString pubDate;
    QStringList filters;
    QString categoryDomain;
    QString iconName;
};

namespace RSSInfo {
// Codes are grouped by range, and the message lookup compares against these bounds, so a new
// code's number also decides its text.
enum RssInfoReadErrorCode {
    Success = 50000,
    EmptyURL = 50001,
    HostLength = 50003,
    HostName = 50004,
    NotWellFormed = 50005,
    EmptyTitle = 50100,
    EmptyDescription = 50101,
    EmptyLink = 50102,
    EmptyGuid = 50103,
    EmptyPubDateOrFilter = 50104,
    EmptyCategoryDomain = 50105,
    EmptyCategory = 50106,
    NetworkBase = 50200,
};

RssInfoReadErrorCode ReadRSSInfo(QList<RssInfoDatas>& list, QString url);
RssInfoReadErrorCode NetWorkError(QNetworkReply::NetworkError error);
QString GetErrorMessage(RssInfoReadErrorCode code);
} // namespace RSSInfo
