#pragma once
// One updater per installed copy: the first one listens under a name made from the program
// path, a later one asks it and ends.
#include <QByteArray>
#include <QString>

// "dnu_qtsv_" and the MD5 of the program path's bytes in lower-case hex.
QString DnSingleInstanceName(const QByteArray& programPath);
// The name every later call uses (main sets it once at start).
void DnSetSingleInstanceName(const QString& name);

// Asks a running instance: true only when an answer arrived, stored in reply.
bool PreventMultiBootReadData(const QByteArray& request, QString& reply);
// Listens under the name, answering every message with the translated "OK"; true when it
// listens. A name left behind by an instance that ended without closing is taken over.
bool PreventMultiBootStartService();
