#pragma once
// Answers the application's real message box while it is open: each opening is noted (caption,
// text, icon, whether its check box shows), the check box is ticked when asked, and a button is
// pressed, from the script first, then Yes where the box has it and OK otherwise.

#include "gui/widgets/messagedialog.h"
#include "model/message/message.h"

#include <QApplication>
#include <QCheckBox>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <deque>
#include <string>
#include <vector>

namespace kvtest {

class MessageBoxAnswers {
public:
    struct Shown {
        std::string caption;
        std::string text;
        QImage icon;
        bool checkBox = false;
    };

    MessageBoxAnswers()
    {
        m_poll.setInterval(10);
        QObject::connect(&m_poll, &QTimer::timeout, [this] { answerOpenBox(); });
        m_poll.start();
    }

    std::vector<std::string> texts() const
    {
        std::vector<std::string> out;
        for (const Shown& s : shown)
            out.push_back(s.text);
        return out;
    }

    // The picture of a kind's icon as the box shows it, for comparing with Shown::icon.
    static QImage iconOf(const char* resource)
    {
        return QPixmap::fromImage(QImage(QString::fromLatin1(resource)))
            .toImage()
            .convertToFormat(QImage::Format_ARGB32);
    }

    std::vector<Shown> shown;
    std::deque<int> answers;
    bool tick = false;

private:
    static QImage iconImage(const QIcon& icon)
    {
        return icon.pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
    }

    void answerOpenBox()
    {
        auto* box = qobject_cast<KvMessageDialog*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        Shown seen;
        seen.caption = box->windowTitle().toStdString();
        if (auto* memo = box->findChild<QPlainTextEdit*>(QStringLiteral("Memo")))
            seen.text = memo->toPlainText().toStdString();
        if (auto* icon = box->findChild<QPushButton*>(QStringLiteral("IconImage")))
            seen.icon = iconImage(icon->icon());
        auto* check = box->findChild<QCheckBox*>(QStringLiteral("CheckBox1"));
        seen.checkBox = check && !check->isHidden();
        shown.push_back(seen);
        if (seen.checkBox && tick)
            check->setChecked(true);
        int answer = 0;
        if (!answers.empty()) {
            answer = answers.front();
            answers.pop_front();
        } else {
            QPushButton* yes = box->getButton(KvMsgDlgBtn_Yes);
            answer = yes && !yes->isHidden() ? KvQueryResult_Yes : KvQueryResult_Ok;
        }
        QPushButton* button = box->getButton(buttonOf(answer));
        if (button && !button->isHidden())
            button->click();
        else
            box->reject();
    }

    static KvMsgDlgBtn buttonOf(int answer)
    {
        switch (answer) {
        case KvQueryResult_Yes: return KvMsgDlgBtn_Yes;
        case KvQueryResult_No: return KvMsgDlgBtn_No;
        case KvQueryResult_Ok: return KvMsgDlgBtn_Ok;
        case KvQueryResult_Help: return KvMsgDlgBtn_Help;
        case KvQueryResult_Close: return KvMsgDlgBtn_Close;
        default: return KvMsgDlgBtn_Cancel;
        }
    }

    QTimer m_poll;
};

} // namespace kvtest
