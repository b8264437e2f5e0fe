#pragma once
// One bitmap font shown read-only: its face name, its characters with a filter, its page
// images with the selected characters' source rectangles outlined in red, and the numbers
// of pages, characters and kerning pairs. The page view zooms by the buttons or the wheel
// and scrolls by dragging.

#include <QDialog>
#include <QList>
#include <QPoint>

class KvCharMap;
class QEvent;
class QImage;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QScrollBar;
class QSplitter;
class QWidget;

class CharMapEditorDialog : public QDialog {
    Q_OBJECT
public:
    explicit CharMapEditorDialog(QWidget* parent);
    ~CharMapEditorDialog() override;

    // Fills the dialog from the map and runs it modally; a null map is only stored.
    void Open(KvCharMap* map);

    void setName(const QString& name);
    void setChar(const QList<QChar>& chars);
    void setPageSelectMax(int count);
    void setPageSelectNow(int page);
    void setPageCount(int count);
    void setCharCount(int count);
    void setKerningCount(int count);
    // Kept between 20 and 500 percent.
    void setZoom(int zoom);
    void addZoom(int step);
    void updateZoom();
    void updatePageSelect();
    void updatePage();
    void paintPageImage();

    KvCharMap* charMap() const { return m_charMap; }
    int zoom() const { return m_zoom; }
    int firstPage() const { return m_firstPage; }
    int currentPage() const { return m_currentPage; }
    int pageCount() const { return m_pageCount; }
    QPoint scrollOffset() const { return m_scrollOffset; }
    QWidget* pageView() const { return m_pageView; }
    QListWidget* charList() const { return m_charList; }

public Q_SLOTS:
    void on_lineEditFilterValue_textChanged(const QString& text);
    void on_listWidgetCharList_itemSelectionChanged();
    void on_horizontalScrollBarPageSelect_valueChanged(int value);
    void on_pushButtonPageZoomIn_clicked();
    void on_pushButtonPageZoomOut_clicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildForm();
    void applyTs();
    // The decoded image of the page at the 0-based index; null when there is none. Looking
    // never makes a page.
    const QImage* pageImage(int index) const;

    KvCharMap* m_charMap = nullptr;
    bool m_dragging = false;
    QPoint m_dragStart;
    QPoint m_dragStartOffset;
    int m_zoom = 100;
    int m_pageCount = 0;
    int m_firstPage = 0;
    int m_currentPage = 0;
    QPoint m_scrollOffset;
    int m_pageWidth = 512;
    int m_pageHeight = 512;

    QLabel* m_nameCaption = nullptr;
    QLineEdit* m_name = nullptr;
    QLabel* m_filterCaption = nullptr;
    QLineEdit* m_filter = nullptr;
    QSplitter* m_splitter = nullptr;
    QLabel* m_charListCaption = nullptr;
    QListWidget* m_charList = nullptr;
    QLabel* m_pageSelectCaption = nullptr;
    QLabel* m_pageSelectValue = nullptr;
    QScrollBar* m_pageSelect = nullptr;
    QPushButton* m_zoomIn = nullptr;
    QPushButton* m_zoomOut = nullptr;
    QLabel* m_zoomValue = nullptr;
    QWidget* m_pageView = nullptr;
    QLabel* m_pagesCaption = nullptr;
    QLabel* m_pagesValue = nullptr;
    QLabel* m_charsCaption = nullptr;
    QLabel* m_charsValue = nullptr;
    QLabel* m_kerningsCaption = nullptr;
    QLabel* m_kerningsValue = nullptr;
};
