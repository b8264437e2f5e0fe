#pragma once
// The catalogue of small icons a user attaches to bookmarks and templates: a fixed set
// known by number and by a stable name (the name is what files store). The images load in
// the background at start-up, one per runner step; until then every icon shows the
// transparent placeholder. GUI thread, except the loading itself.

#include "gui/tools/simplecatalog.h"

#include <QMap>
#include <QObject>
#include <QString>

class QAbstractButton;
class QListWidgetItem;
class QTableWidgetItem;
class TaskIcon;
class TaskRunner;

class KvImageStore : public QObject {
    Q_OBJECT
public:
    enum IconId : int {
        Invalid = -1,
        Blank = 0,
        Draft = 1,
        Link = 2,
        Folder = 3,
        AddFolder = 4,
        Animation = 5,
        Cell = 6,
        Part = 7,
        Time = 8,
        PartNormal = 9,
        PartNull = 10,
        PartInstance = 11,
        PartEffect = 12,
        PartMask = 13,
        PartMesh = 14,
        PartArmature = 15,
        PartJoint = 16,
        PartBonepoint = 17,
        PartConstraint = 18,
        PartCamera = 19,
        PartText = 20,
        PartShape = 21,
        PartAudio = 22,
        PartNines = 23,
        Circle0 = 24,
        Circle1 = 25,
        Circle2 = 26,
        Circle3 = 27,
        Circle4 = 28,
        Circle5 = 29,
        Circle6 = 30,
        Cross0 = 31,
        Cross1 = 32,
        Cross2 = 33,
        Cross3 = 34,
        Cross4 = 35,
        Cross5 = 36,
        Cross6 = 37,
        Quad0 = 38,
        Quad1 = 39,
        Quad2 = 40,
        Quad3 = 41,
        Quad4 = 42,
        Quad5 = 43,
        Quad6 = 44,
        QuadRot0 = 45,
        QuadRot1 = 46,
        QuadRot2 = 47,
        QuadRot3 = 48,
        QuadRot4 = 49,
        QuadRot5 = 50,
        QuadRot6 = 51,
        Star0 = 52,
        Star1 = 53,
        Star2 = 54,
        Star3 = 55,
        Star4 = 56,
        Star5 = 57,
        Star6 = 58,
        Tri0 = 59,
        Tri1 = 60,
        Tri2 = 61,
        Tri3 = 62,
        Tri4 = 63,
        Tri5 = 64,
        Tri6 = 65,
        TriRev0 = 66,
        TriRev1 = 67,
        TriRev2 = 68,
        TriRev3 = 69,
        TriRev4 = 70,
        TriRev5 = 71,
        TriRev6 = 72,    };
    static constexpr int IconCount = 73;

    static const QString NI_Invalid;
    static const QString NI_Blank;
    static const QString NI_Draft;
    static const QString NI_Link;
    static const QString NI_Folder;
    static const QString NI_AddFolder;
    static const QString NI_Animation;
    static const QString NI_Cell;
    static const QString NI_Part;
    static const QString NI_Time;
    static const QString NI_PartNormal;
    static const QString NI_PartNull;
    static const QString NI_PartInstance;
    static const QString NI_PartEffect;
    static const QString NI_PartMask;
    static const QString NI_PartMesh;
    static const QString NI_PartArmature;
    static const QString NI_PartJoint;
    static const QString NI_PartBonepoint;
    static const QString NI_PartConstraint;
    static const QString NI_PartCamera;
    static const QString NI_PartText;
    static const QString NI_PartShape;
    static const QString NI_PartAudio;
    static const QString NI_PartNines;
    static const QString NI_Circle0;
    static const QString NI_Circle1;
    static const QString NI_Circle2;
    static const QString NI_Circle3;
    static const QString NI_Circle4;
    static const QString NI_Circle5;
    static const QString NI_Circle6;
    static const QString NI_Cross0;
    static const QString NI_Cross1;
    static const QString NI_Cross2;
    static const QString NI_Cross3;
    static const QString NI_Cross4;
    static const QString NI_Cross5;
    static const QString NI_Cross6;
    static const QString NI_Quad0;
    static const QString NI_Quad1;
    static const QString NI_Quad2;
    static const QString NI_Quad3;
    static const QString NI_Quad4;
    static const QString NI_Quad5;
    static const QString NI_Quad6;
    static const QString NI_QuadRot0;
    static const QString NI_QuadRot1;
    static const QString NI_QuadRot2;
    static const QString NI_QuadRot3;
    static const QString NI_QuadRot4;
    static const QString NI_QuadRot5;
    static const QString NI_QuadRot6;
    static const QString NI_Star0;
    static const QString NI_Star1;
    static const QString NI_Star2;
    static const QString NI_Star3;
    static const QString NI_Star4;
    static const QString NI_Star5;
    static const QString NI_Star6;
    static const QString NI_Tri0;
    static const QString NI_Tri1;
    static const QString NI_Tri2;
    static const QString NI_Tri3;
    static const QString NI_Tri4;
    static const QString NI_Tri5;
    static const QString NI_Tri6;
    static const QString NI_TriRev0;
    static const QString NI_TriRev1;
    static const QString NI_TriRev2;
    static const QString NI_TriRev3;
    static const QString NI_TriRev4;
    static const QString NI_TriRev5;
    static const QString NI_TriRev6;
    static KvImageStore* getInstance();
    // Deletes the one store (at process exit; tests start afresh with it).
    static void destroyInstance();

    void initialize();
    bool isReady() const { return m_initialized ? m_runner == nullptr : true; }

    // An id without an icon shows the blank one.
    void applyIcon(int id, QAbstractButton* button);
    void applyIcon(int id, QListWidgetItem* item);
    void applyIcon(int id, QTableWidgetItem* item);

    QString toName(int id) const;
    int fromName(const QString& name) const;

    void setCatalogAttribute(QFlags<SimpleCatalog::Attribute> attribute);
    QFlags<SimpleCatalog::Attribute> catalogAttribute() const { return m_attribute; }
    // The chosen id, or -1 when the catalogue was closed without a choice.
    int selectIcon();
    // Made at its first call once the store is initialised; null before.
    SimpleCatalog* catalog();

    // The image path of an id, empty for those without one; its catalogue group.
    static QString sourceOf(int id);
    static unsigned groupOf(int id);

private:
    KvImageStore();
    ~KvImageStore() override;
    TaskIcon* iconOf_(int id) const;

    TaskRunner* m_runner = nullptr;
    // Written by the runner as it goes, on its own thread; the GUI side learns of it by a
    // queued call and clears m_runner then.
    TaskRunner* m_runnerSlot = nullptr;
    bool m_initialized = false;
    SimpleCatalog* m_catalog = nullptr;
    QFlags<SimpleCatalog::Attribute> m_attribute;
    QMap<int, TaskIcon*> m_icons;
    QMap<int, QString> m_names;
    QMap<QString, int> m_ids;
};
