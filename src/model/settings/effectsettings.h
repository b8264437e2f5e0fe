#pragma once
// What the particle effect editor keeps with a project.

class KvXmlOArchive;
class KvXmlIArchive;

class KvEffectSettings {
public:
    KvEffectSettings() = default;

    // "gridSize"; both answer true.
    bool save(KvXmlOArchive& ar, unsigned version) const;
    bool load(KvXmlIArchive& ar, unsigned version);

    // The editor stores its record back only when this differs from the project's.
    bool operator==(const KvEffectSettings& other) const { return gridSize == other.gridSize; }

    int gridSize = 50;
};
