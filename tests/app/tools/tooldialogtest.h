#pragma once
// What the tool dialog tests share: the English texts, the fixture project made current,
// and a step run on a modal dialog once it shows.

#include "edit/controllers/currentpack.h"

#include "foundation/qtsupport/stringresource.h"
#include "model/options/option.h"
#include "model/message/localizedstrings.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QTranslator>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace tooltest {

// The English texts while it lives, from a translator of its own that the application does
// not know; the texts before it afterwards, so that other tests of the program see what they
// saw.
class EnglishTexts {
public:
    EnglishTexts() : m_previous(qtliblayer::qtlStringResource::getLookup())
    {
        EXPECT_TRUE(m_english.load(QStringLiteral("kv6qt_en_US"), QStringLiteral(":/translations")));
        qtliblayer::qtlStringResource::setLookup([this](const std::string& context,
                                                        const std::string& id) {
            return m_english.translate(context.c_str(), id.c_str());
        });
        KvInitLocalizedStrings();
    }
    ~EnglishTexts()
    {
        qtliblayer::qtlStringResource::setLookup(m_previous);
        KvInitLocalizedStrings();
    }
    EnglishTexts(const EnglishTexts&) = delete;
    EnglishTexts& operator=(const EnglishTexts&) = delete;

private:
    qtliblayer::qtlStringResource::Lookup m_previous;
    QTranslator m_english;
};

// The editor's data folder, which start-up makes, for the option file.
inline void makeDataFolder()
{
    std::filesystem::create_directories(
        std::filesystem::path(KvOption::defaultFilePath()).parent_path());
}

// Runs step once on the first visible modal dialog of class T, from the event loop; the step
// must close it. Set *ran when given.
template <class T> void whenShown(std::function<void(T&)> step, bool* ran = nullptr)
{
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, step, ran] {
        auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        if (ran)
            *ran = true;
        step(*dialog);
    });
    timer->start();
}

template <class W> W* child(QWidget& dialog, const char* name)
{
    W* widget = dialog.findChild<W*>(QLatin1String(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

} // namespace tooltest
