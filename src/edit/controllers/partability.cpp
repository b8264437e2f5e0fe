/*
 * Builds a map of operation flags in layers, where a later layer overwrites an earlier one: all
 * off, then the table row of the part's type, then grants and bans for single types, the root, the
 * player's features and the part's place in the tree. The other operation checks reduce to one
 * lookup in such a map; drop and paste first turn the part type into the name of its add
 * operation, so a new type touches the tables, the names and the switch together.
 */
#include "edit/controllers/partability.h"

#include "model/anim/animation.h"
#include "model/part/part.h"
#include "model/project/project.h"

#include <array>
#include <cstddef>
#include <vector>

namespace {

// AddAudioPart, AddEmptyInstancePart and JumpToSourceAnime belong to no table column, so a table
// row leaves them as they were.
constexpr std::array<const char*, 19> kOperations = {
    "DeletePart",          "DuplicatePart",   "PastePart",      "AddPart",
    "AddMesh",             "AddMask",         "AddEmitterPart", "AddJointPart",
    "AddBonePart",         "AddInstancePart", "AddConstPart",   "AddBonePointPart",
    "AddCameraPart",       "AddAudioPart",    "AddShapePart",   "AddTextPart",
    "AddNinesPart",        "AddEmptyInstancePart", "JumpToSourceAnime"};

// Ties the flags of a Row to the lists in columnOperations: flag i switches the names in list i. A
// new column needs a value in the rows of both tables, since a flag left out is false.
constexpr int kColumns = 12;

struct Row {
    KvPartType type;
    std::array<bool, kColumns> allowed;
};

// The operations each column sets, in column order.
const std::array<std::vector<const char*>, kColumns>& columnOperations()
{
    static const std::array<std::vector<const char*>, kColumns> columns = {{
        {"DeletePart"},
        {"DuplicatePart", "PastePart"},
        {"AddPart", "AddShapePart", "AddTextPart", "AddNinesPart"},
        {"AddMesh"},
        {"AddMask"},
        {"AddInstancePart"},
        {"AddEmitterPart"},
        {"AddJointPart"},
        {"AddBonePart"},
        {"AddCameraPart"},
        {"AddConstPart"},
        {"AddBonePointPart"},
    }};
    return columns;
}

// For example, the joint row has its last two flags off, so a joint takes bones but neither
// AddConstPart nor AddBonePointPart.
constexpr std::array<Row, 6> kSetupTable = {{
    {KvPartType::normal, {1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 0, 0}},
    {KvPartType::mesh, {1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 0, 0}},
    {KvPartType::joint, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0}},
    {KvPartType::armature, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
    {KvPartType::constraint, {1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {KvPartType::bonepoint, {1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
}};

constexpr std::array<Row, 6> kNormalTable = {{
    {KvPartType::normal, {1, 1, 1, 1, 1, 1, 1, 0, 0, 1, 0, 0}},
    {KvPartType::mesh, {1, 1, 1, 1, 1, 1, 1, 0, 0, 1, 0, 0}},
    {KvPartType::joint, {1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {KvPartType::armature, {1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {KvPartType::constraint, {1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {KvPartType::bonepoint, {1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
}};

// The row that serves the type: the plain part types share the normal row.
KvPartType rowOf(KvPartType type)
{
    switch (type) {
    case KvPartType::null:
    case KvPartType::normal:
    case KvPartType::shape:
    case KvPartType::text:
    case KvPartType::nines:
    case KvPartType::instance:
    case KvPartType::effect:
    case KvPartType::mask:
    case KvPartType::camera:
        return KvPartType::normal;
    default:
        return type;
    }
}

// Null for a type without a row, such as kvaudio; the caller then skips the table and its flags
// stay off.
const Row* findRow(const std::array<Row, 6>& table, KvPartType type)
{
    const KvPartType key = rowOf(type);
    for (const Row& row : table)
        if (row.type == key)
            return &row;
    return nullptr;
}

// A feature of the target player and the operations it takes away when missing.
struct Feature {
    const char* name;
    std::vector<const char*> operations;
};

const std::vector<Feature>& features()
{
    static const std::vector<Feature> list = {
        {"bone", {"AddBonePart", "AddJointPart", "AddConstPart", "AddBonePointPart"}},
        {"mesh", {"AddMesh"}},
        {"effect", {"AddEmitterPart"}},
        {"text", {"AddTextPart"}},
        {"sound", {"AddAudioPart"}},
        {"shape", {"AddShapePart"}},
        {"nines", {"AddNinesPart"}},
    };
    return list;
}

} // namespace

std::map<std::string, bool> enablePartFunction(KvPart* part, KvPartAbilityTableType type)
{
    std::map<std::string, bool> map;
    for (const char* name : kOperations)
        map[name] = false;
    // Set before the sequence test, so under a sequence the answer is this one flag for whatever
    // part is asked about.
    map["AddAudioPart"] = true;

    KvProject* project = getCurrentKvProject();
    const KvAnimation* animation = project ? project->currentAnimation() : nullptr;
    if (animation && animation->isSequence())
        return map;

    // Without a project the current mode counts as normal.
    bool setupTable = false;
    if (type == kvPartAbilitySetup)
        setupTable = true;
    else if (type != kvPartAbilityNormal)
        setupTable = project && project->setupmode();

    if (const Row* row = findRow(setupTable ? kSetupTable : kNormalTable, part->type)) {
        for (int column = 0; column < kColumns; ++column)
            for (const char* name : columnOperations()[size_t(column)])
                map[name] = row->allowed[size_t(column)];
    }
    if (part->type == KvPartType::instance)
        map["JumpToSourceAnime"] = true;
    // Sound parts have no table row, so these three flags are granted here.
    if (part->type == KvPartType::kvaudio)
        map["DeletePart"] = map["DuplicatePart"] = map["PastePart"] = true;
    // Has to follow the table, whose rows all allow both. PastePart is left alone, so the root can
    // still be a paste target.
    if (part->isRoot())
        map["DeletePart"] = map["DuplicatePart"] = false;

    // Without a project the player's features are unknown and take nothing away.
    if (project)
        for (const Feature& feature : features())
            if (!project->supportsFeature(feature.name))
                for (const char* name : feature.operations)
                    map[name] = false;
    // Sound parts live only under the root part.
    if (part->parent())
        map["AddAudioPart"] = false;
    // Overrides the camera column, which is on in several rows.
    map["AddCameraPart"] = false;
    return map;
}

bool isEnablePartFunction(KvPart* part, const std::string& name, KvPartAbilityTableType type)
{
    if (!part)
        return false;
    const std::map<std::string, bool> map = enablePartFunction(part, type);
    // Looked up with find, so a name such as "**NOIMPL**" simply gives false.
    const auto found = map.find(name);
    return found != map.end() && found->second;
}

std::string KvPartAddOperationName(KvPartType type)
{
    switch (type) {
    case KvPartType::invalid: return "**NOIMPL**";
    case KvPartType::null:
    case KvPartType::normal: return "AddPart";
    case KvPartType::shape: return "AddShapePart";
    case KvPartType::text: return "AddTextPart";
    case KvPartType::nines: return "AddNinesPart";
    case KvPartType::instance: return "AddInstancePart";
    case KvPartType::armature: return "AddBonePart";
    case KvPartType::effect: return "AddEmitterPart";
    case KvPartType::mesh: return "AddMesh";
    case KvPartType::movenode: return "**NOIMPL**";
    case KvPartType::constraint: return "AddConstPart";
    case KvPartType::mask: return "AddMask";
    case KvPartType::joint: return "AddJointPart";
    case KvPartType::bonepoint: return "AddBonePointPart";
    case KvPartType::transform_constraint: return "**NOIMPL**";
    case KvPartType::camera: return "AddCameraPart";
    case KvPartType::kvaudio: return "AddAudioPart";
    }
    return {};
}

bool isEnablePartDropFunction(KvPart* target, KvPartType droppedType)
{
    if (!target)
        return false;
    // A joint dropped on a normal part asks for AddJointPart: on in the setup table, off in the
    // normal one, so the same drop can pass in one mode and fail in the other.
    return isEnablePartFunction(target, KvPartAddOperationName(droppedType),
                                kvPartAbilityCurrentMode);
}

bool canPartPaste(KvPart* target, KvPartType pastedType)
{
    if (!target)
        return false;
    // Asks for the add operation of the pasted type, not for PastePart, so a camera part is
    // refused on any target.
    return isEnablePartFunction(target, KvPartAddOperationName(pastedType), kvPartAbilitySetup);
}

bool canPartTypeUseAsMask(KvPartType type)
{
    return type == KvPartType::normal || type == KvPartType::mesh;
}
