#pragma once
// The cells' and cell maps' answers to the attribute values' questions about them (cell
// references, deform values). KvInstallModelLinks registers them.

class IKvCellModel;

IKvCellModel* KvGetCellMapModel();
