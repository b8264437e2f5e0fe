#pragma once
// The cells' and cell maps' answers to the attribute values' questions about them (cell
// references, deform values). The application registers them at start-up:
//   KvSetCellModel(KvGetCellMapModel());

class IKvCellModel;

IKvCellModel* KvGetCellMapModel();
