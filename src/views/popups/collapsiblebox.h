#pragma once
// A group box whose check indicator is an arrow that folds its content away, the plain
// base of panels living in dock widgets, and the in-place editor of a cell path
// ("cellmap:cell") with a browse button that opens the cell picker.

#include <QGroupBox>
#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

class KvCell;
class KvTag;
class QGridLayout;
class QHBoxLayout;
class QIcon;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

class KvCollapsibleBox : public QGroupBox {
    Q_OBJECT
public:
    explicit KvCollapsibleBox(QWidget* parent = nullptr);
    static QString arrowStyleSheet();

    void addWidget(QWidget* widget);
    QWidget* getWidget(int index) const;
    // Folds or unfolds without touching the arrow.
    void setCollapse(bool collapse);
    bool isCollapsed() const { return collapsed_; }
    QWidget* content() const { return widget_; }

Q_SIGNALS:
    void collapsed(bool bCollapse);

public Q_SLOTS:
    void on_KvCollapsibleBox_toggled(bool bChecked);

private:
    void fold(bool collapse);

    QGridLayout* gridLayout_ = nullptr;
    QWidget* widget_ = nullptr;
    QVBoxLayout* verticalLayout_ = nullptr;
    bool collapsed_ = false;
};

class KvDockWidgetItemWidget : public QWidget {
    Q_OBJECT
public:
    explicit KvDockWidgetItemWidget(QWidget* parent = nullptr);
};

class KvCellPathPropertyEdit : public QWidget {
    Q_OBJECT
public:
    // The cell picker, run modally: given the editor, the cell to start with (or none) and
    // the project's cell tags, answers the cell selected when it closed, or none. Empty
    // until the picker dialog fills it; nothing is picked meanwhile.
    using CellPicker =
        std::function<KvCell*(QWidget* parent, KvCell* initial, const std::vector<KvTag>* tags)>;
    static CellPicker setCellPickerHook(CellPicker picker);
    // The registered picker; empty before the picker dialog registers.
    static const CellPicker& cellPicker();

    explicit KvCellPathPropertyEdit(QWidget* parent = nullptr);

    void setIcon(const QIcon& icon);
    void setCellPath(const QString& path);
    QString getCellPath() const { return path_; }
    void updateText();
    // The cell the path denotes in the current project, or none.
    static KvCell* getCellPathCell(const QString& path);
    QLineEdit* lineEdit() const { return lineEdit_; }
    QLabel* label() const { return label_; }

Q_SIGNALS:
    void cellPathChanged(QString path);

public Q_SLOTS:
    void on_pushButton_clicked();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QHBoxLayout* layout_ = nullptr;
    QLabel* label_ = nullptr;
    QLineEdit* lineEdit_ = nullptr;
    QPushButton* pushButton_ = nullptr;
    QString path_;
};
