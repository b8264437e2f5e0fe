#pragma once
// The pages of the effect editor's element pane: the element list with one check box per
// element, the image page with the emitter's cell and blend mode, and the frame every element
// page shares. Pages never write the model: an element page reports a finished edit by
// changed(id, value, subvalue) and the window writes the element.

#include <QList>
#include <QRect>
#include <QString>
#include <QWidget>

class KvEffectElementBase;
class QComboBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPainter;
class QPushButton;

// How the window hands an element to its page and reads it back.
class IEffectElementAccessor {
public:
    virtual ~IEffectElementAccessor() = default;
    virtual void setElement(KvEffectElementBase* element) = 0;
    virtual KvEffectElementBase* getElement() const = 0;
    // Shows the held element's values, reporting nothing.
    virtual void applyElement() = 0;
};

class EffectEditorPageImage : public QWidget {
    Q_OBJECT
public:
    explicit EffectEditorPageImage(QWidget* parent = nullptr);

    void setBlendIndex(int index);
    int getBlendIndex() const;
    bool eventFilter(QObject* watched, QEvent* event) override;
    QPushButton* imageButton() const { return m_image; }

Q_SIGNALS:
    void imageClicked();
    void imagePaint(QPainter& painter, const QRect& rect);
    void blendChanged(int iIndex);

private Q_SLOTS:
    void on_Image1_clicked();
    void on_ComboBoxBlend_currentIndexChanged(int index);

private:
    QLabel* m_text1 = nullptr;
    QPushButton* m_image = nullptr;
    QLabel* m_text2 = nullptr;
    QComboBox* m_blend = nullptr;
};

class EffectEditorPageAttribute : public QWidget {
    Q_OBJECT
public:
    explicit EffectEditorPageAttribute(QWidget* parent = nullptr);

    QListWidgetItem* addItem(const QString& text);
    QListWidgetItem* getItem(int row) const;
    int getItemCount() const;
    int getItemIndex() const;
    void setItemIndex(int row);
    void clear();
    QListWidget* list() const { return m_list; }

Q_SIGNALS:
    void selectionChanged(int iIndex);
    void itemCheckStateChanged(int iIndex);

private Q_SLOTS:
    void on_ExpandAttributeList_itemSelectionChanged();
    void on_ExpandAttributeList_itemChanged(QListWidgetItem* item);

private:
    QListWidget* m_list = nullptr;
    // The last check state seen per row; a row's first state, set inside addItem before it
    // enters the cache, is never reported.
    QList<int> m_checkStates;
};
