/*
 * Builds the form by hand with absolute geometry; no layout is set and no signal is connected
 * here.
 */
#include "views/panels/infobarwidget.h"
#include "gui/qtsupport/resourceicon.h"

#include "gui/widgets/lineedit.h"

#include <QCommandLinkButton>
#include <QIcon>
#include <QToolButton>

InfobarWidget::InfobarWidget(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Infobar"));
    resize(529, 38);
    setBaseSize(32, 32);
    m_lineEdit = new KvLineEdit(this);
    m_lineEdit->setObjectName(QStringLiteral("lineEdit"));
    // With no layout the places must be kept apart by hand: the edit covers x 0 to 411, the tool
    // button 420 to 452 and the link button 460 to 511, all within the width of 529.
    m_lineEdit->setGeometry(0, 0, 411, 31);
    m_toolButton = new QToolButton(this);
    m_toolButton->setObjectName(QStringLiteral("toolButton"));
    m_toolButton->setGeometry(420, 0, 32, 32);
    m_toolButton->setMinimumSize(32, 32);
    m_toolButton->setSizeIncrement(32, 32);
    m_toolButton->setText(QStringLiteral("..."));
    m_toolButton->setIcon(KvResourceIcon(QStringLiteral(":/consoleicons/info32")));
    m_toolButton->setIconSize(QSize(32, 32));
    m_linkButton = new QCommandLinkButton(this);
    m_linkButton->setObjectName(QStringLiteral("commandLinkButton"));
    m_linkButton->setGeometry(460, 0, 51, 31);
    m_linkButton->setText(QStringLiteral("?"));
}
