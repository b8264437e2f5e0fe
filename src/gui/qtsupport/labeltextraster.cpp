/*
 * Measures and draws text for font textures with one hidden QLabel. Both steps first pass the job
 * through the same set-up, so a text is drawn with the settings it was measured with. The single
 * static raster is handed to the text code by the install function, and its label is made at the
 * first job, on the GUI thread.
 */
#include "gui/qtsupport/labeltextraster.h"

#include "playback/text/textraster.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QRegion>

namespace {

// One parentless label, never shown, set up anew for every job.
class LabelRaster final : public IKvTextRaster {
public:
    QSize boxSize(const KvTextRasterJob& job) override
    {
        QLabel* label = prepare_(job);
        label->adjustSize();
        return label->size();
    }

    void draw(const KvTextRasterJob& job, const QSize& box, const QRect& region,
              const QPoint& at, QPainter& painter) override
    {
        QLabel* label = prepare_(job);
        // Uses the caller's box instead of measuring again. The region is in label coordinates,
        // and at is where it lands on the painter.
        label->setGeometry(0, 0, box.width(), box.height());
        label->render(&painter, at, QRegion(region),
                      QWidget::DrawWindowBackground | QWidget::DrawChildren);
    }

private:
    QLabel* prepare_(const KvTextRasterJob& job)
    {
        // The guarded pointer is null at the first job and again once the label has been deleted.
        if (!m_label) {
            m_label = new QLabel;
            m_label->setTextFormat(Qt::PlainText);
            m_label->setAttribute(Qt::WA_DontShowOnScreen);
            m_label->setStyleSheet(QStringLiteral("QLabel { background: transparent; color: white; }"));
            // A widget must go before the application does.
            qAddPostRoutine([] { delete gLabel.data(); });
            gLabel = m_label;
        }
        QLabel* label = m_label;
        // Takes over family, pixel size and letter spacing only; other font traits stay the
        // label's. QFont::pixelSize is -1 for a font sized in points, so jobs need a pixel size.
        QFont font = label->font();
        font.setFamily(job.font.family());
        font.setPixelSize(job.font.pixelSize());
        font.setLetterSpacing(QFont::AbsoluteSpacing, job.font.letterSpacing());
        label->setWordWrap(job.wordWrap);
        label->setMinimumSize(job.minimumSize);
        label->setMaximumSize(job.maximumSize);
        label->setAlignment(job.alignment);
        label->setText(job.text);
        label->setFont(font);
        label->update();
        return label;
    }

    static inline QPointer<QLabel> gLabel;
    QPointer<QLabel> m_label;
};

LabelRaster gLabelRaster;

} // namespace

void KvInstallLabelTextRaster() { KvSetTextRaster(&gLabelRaster); }
