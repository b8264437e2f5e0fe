#pragma once
// The property browser's in-place editor of a margin (left, top, right, bottom in pixels):
// a text field "left,right,top,bottom", a button that splits the limit into thirds and a
// button that opens the margin popup on the current cell's image. Margins are kept within a
// size limit, the cell's size.

#include <QImage>
#include <QMargins>
#include <QSize>
#include <QWidget>

class QLineEdit;
class QPushButton;

class KvMarginPropertyEdit : public QWidget {
    Q_OBJECT
public:
    explicit KvMarginPropertyEdit(QWidget* parent = nullptr);

    void setMargin(const QMargins& margins);
    QMargins getMargin() const { return m_margins; }
    void setMarginLimit(const QSize& size);
    QSize getMarginLimit() const { return m_limit; }
    // A component of the size takes part only while it is above 0. True when m changed.
    bool adjustMargin(QMargins& m, const QSize& size) const;
    // The current cell's image cut from its map's texture; null when any link is missing.
    QImage& getCurrentImage();
    void updateText();

    QLineEdit* lineEdit() const { return m_edit; }
    QPushButton* thirdsButton() const { return m_thirds; }
    QPushButton* popupButton() const { return m_popup; }

Q_SIGNALS:
    void marginChanged(QMargins margins);

public Q_SLOTS:
    void on_lineEdit_editingFinished();
    void on_pushButton_clicked();
    void on_pushButton_2_clicked();
    void popupMarginDialog_marginChanged(QMargins margins);

protected:
    void enterEvent(QEnterEvent* event) override;

private:
    QLineEdit* m_edit = nullptr;
    QPushButton* m_thirds = nullptr;
    QPushButton* m_popup = nullptr;
    QImage m_image;
    QMargins m_margins;
    QSize m_limit{-1, -1};
};
