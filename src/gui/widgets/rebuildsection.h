#pragma once
// Switches a widget's painting off for the length of a scope, so a rebuild of its contents
// paints once at the end. Used only as a local object.

class QWidget;

class KvRebuildSection {
public:
    explicit KvRebuildSection(QWidget* widget);
    ~KvRebuildSection();
    KvRebuildSection(const KvRebuildSection&) = delete;
    KvRebuildSection& operator=(const KvRebuildSection&) = delete;

private:
    QWidget* widget;
    bool wasEnabled = false;
};
