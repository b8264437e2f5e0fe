#pragma once
// Display names of the model's enumerations in the language of the run. Start-up fills them
// once, after the translations are installed; until then every name is empty.

#include "model/anim/animationsettings.h"
#include "model/part/parttype.h"

#include <cstdint>
#include <string>

// Declared without their values, which their own headers give; the names need only the
// numbers.
enum class KvLanguage : int32_t;
enum class KvTexWrapMode : int32_t;
enum class KvTexFilterMode : int32_t;
enum class KvBlendType : int32_t;
enum class KvSequenceType : int32_t;
enum class KvAttributeKind : int32_t;
enum class KvColorBlendTarget : int32_t;
enum class KvInterpolationType : int8_t;
enum class KvCoordUnit : int32_t;
enum class KvAttributeGroup : int32_t;

// Fills every table from the UI texts of the installed translations, replacing what they held.
void KvInitLocalizedStrings();

// The display name of a value; -1 gives the enumeration's own caption. A value outside the
// enumeration gives an empty text.
const std::string& KvToLocalizedString(KvLanguage value);
const std::string& KvToLocalizedString(KvPartType value);
const std::string& KvToLocalizedString(KvBoundsType value);
const std::string& KvToLocalizedString(KvInheritType value);
const std::string& KvToLocalizedString(KvTexWrapMode value);
const std::string& KvToLocalizedString(KvTexFilterMode value);
const std::string& KvToLocalizedString(KvBlendType value);
const std::string& KvToLocalizedString(KvSequenceType value);
const std::string& KvToLocalizedString(KvAttributeKind value);
const std::string& KvToLocalizedString(KvColorBlendTarget value);
const std::string& KvToLocalizedString(KvInterpolationType value);
const std::string& KvToLocalizedString(KvCoordUnit value);
const std::string& KvToLocalizedString(KvPartsSortMode value);
const std::string& KvToLocalizedString(KvAttributeGroup value);
