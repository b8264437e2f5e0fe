#pragma once
// Which part operations the editor offers on a part: one map from operation name to a flag,
// built afresh on every call from the part's type, the setup or normal table, the target
// player's features and a few fixed rules. The time line, the command processor, the drop
// checks and the paste checks all ask it.

#include "model/part/parttype.h"

#include <map>
#include <string>

class KvPart;

// Which base table: the one of the current mode, always the setup table, always the normal
// table. Any other value acts as the current mode's.
using KvPartAbilityTableType = int;
inline constexpr KvPartAbilityTableType kvPartAbilityCurrentMode = 0;
inline constexpr KvPartAbilityTableType kvPartAbilitySetup = 1;
inline constexpr KvPartAbilityTableType kvPartAbilityNormal = 2;

// Always the 19 operation names. part must not be null.
std::map<std::string, bool> enablePartFunction(KvPart* part, KvPartAbilityTableType type);
// False for a null part or a name that is not in the map.
bool isEnablePartFunction(KvPart* part, const std::string& name, KvPartAbilityTableType type);
// May a part of droppedType become a child of target (table of the current mode).
bool isEnablePartDropFunction(KvPart* target, KvPartType droppedType);
// The same with the setup table in every mode.
bool canPartPaste(KvPart* target, KvPartType pastedType);
bool canPartTypeUseAsMask(KvPartType type);
// The operation that adds a part of the type: "**NOIMPL**" for types that cannot be added,
// empty outside the known types.
std::string KvPartAddOperationName(KvPartType type);
