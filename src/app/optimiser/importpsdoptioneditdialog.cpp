/*
 * Shows the fields of an ImportPsdOption as a scrolling form and copies them in and out of its
 * editors. One table, rows(), pairs each label with a pointer to a member, and the member's type
 * decides which editor is built. The constructor builds the form once; a show event then fills the
 * editors from m_option and a close event writes them back. All three walk the table in the same
 * order and match editor to field by index.
 */
#include "app/optimiser/importpsdoptioneditdialog.h"

#include "app/tools/tooldialogsupport.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QShowEvent>
#include <QSpinBox>

#include <variant>
#include <vector>

namespace {

QString formTr(const char* source) { return kvtools::formSourceText("ImportPsdOptionEditDialog", source); }

using Field = std::variant<std::string ImportPsdOption::*, bool ImportPsdOption::*, int ImportPsdOption::*>;

// The rows in form order: the key, which is also the label, and the field it edits.
const std::vector<std::pair<const char*, Field>>& rows()
{
    using O = ImportPsdOption;
    // Built once and not changed afterwards, so an index means the same row throughout. A new
    // string, bool or int option needs only a line here; another type needs a new alternative in
    // Field and a branch in the three places that choose by type.
    static const std::vector<std::pair<const char*, Field>> table = {
        {"outputpath", &O::outputpath},         {"outputname", &O::outputname},
        {"out_kvpj", &O::out_kvpj},             {"out_kvae", &O::out_kvae},
        {"overwrite", &O::overwrite},           {"texture_width", &O::texture_width},
        {"texture_height", &O::texture_height}, {"sortmode", &O::sortmode},
        {"pack_padding", &O::pack_padding},     {"pading_shape", &O::pading_shape},
        {"padding_innner", &O::padding_innner}, {"use_oldpivot", &O::use_oldpivot},
        {"use_layer_pivot", &O::use_layer_pivot}, {"padding_border", &O::padding_border},
        {"use_layer_root", &O::use_layer_root}, {"add_null", &O::add_null},
        {"add_priority", &O::add_priority},     {"canvas_size", &O::canvas_size},
    };
    return table;
}

} // namespace

struct ImportPsdOptionEditDialog::Form {
    // One editor per row of rows(), in order.
    std::vector<QWidget*> editors;

    void setupUi(QDialog* dialog)
    {
        dialog->setObjectName(QStringLiteral("ImportPsdOptionEditDialog"));
        dialog->resize(400, 548);
        auto* buttonBox = new QDialogButtonBox(dialog);
        buttonBox->setObjectName(QStringLiteral("buttonBox"));
        buttonBox->setGeometry(48, 504, 341, 32);
        buttonBox->setOrientation(Qt::Horizontal);
        buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        auto* scrollArea = new QScrollArea(dialog);
        scrollArea->setObjectName(QStringLiteral("scrollArea"));
        scrollArea->setGeometry(8, 7, 385, 489);
        // Created without a parent because setWidget below hands it to the scroll area, which then
        // owns it. The scroll area does not resize its widget by default, so the size set here is
        // kept and scrolled over.
        auto* contents = new QWidget;
        contents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
        contents->setGeometry(0, 0, 360, 480);
        auto* formWidget = new QWidget(contents);
        formWidget->setObjectName(QStringLiteral("formWidget"));
        formWidget->setGeometry(8, 8, 320, 457);
        auto* formLayout = new QFormLayout(formWidget);
        formLayout->setObjectName(QStringLiteral("formLayout"));
        formLayout->setContentsMargins(0, 0, 0, 0);
        for (const auto& [key, field] : rows()) {
            // The key also completes the object names: "outputname" gives label_outputname and
            // lineEdit_outputname.
            const QString name = QString::fromLatin1(key);
            auto* label = new QLabel(formTr(key), formWidget);
            label->setObjectName(QStringLiteral("label_") + name);
            QWidget* editor = nullptr;
            // The editor class chosen here must match the casts in showEvent and closeEvent, which
            // are not checked at run time.
            if (std::holds_alternative<std::string ImportPsdOption::*>(field)) {
                editor = new QLineEdit(formWidget);
                editor->setObjectName(QStringLiteral("lineEdit_") + name);
            } else if (std::holds_alternative<bool ImportPsdOption::*>(field)) {
                editor = new QCheckBox(formWidget);
                editor->setObjectName(QStringLiteral("checkBox_") + name);
            } else {
                auto* spin = new QSpinBox(formWidget);
                // A spin box clamps what it is given, so a stored 12000 is shown as 9999 and
                // written back as 9999 on close. The default range would end at 99.
                spin->setRange(0, 9999);
                spin->setObjectName(QStringLiteral("spinBox_") + name);
                editor = spin;
            }
            formLayout->addRow(label, editor);
            // Pushed once per row, which keeps editors as long as rows() and in the same order.
            editors.push_back(editor);
        }
        scrollArea->setWidget(contents);
        dialog->setWindowTitle(formTr("Dialog"));
        QObject::connect(buttonBox, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
        QObject::connect(buttonBox, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    }
};

ImportPsdOptionEditDialog::ImportPsdOptionEditDialog(QWidget* parent)
    : QDialog(parent), m_form(std::make_unique<Form>())
{
    m_form->setupUi(this);
}

// Defined here, where Form is a complete type, since the unique_ptr must be able to delete it.
ImportPsdOptionEditDialog::~ImportPsdOptionEditDialog() = default;

// The editors are filled before the base class handles the event, so the form comes up with the
// current values. Text left in an editor from an earlier showing is replaced.
void ImportPsdOptionEditDialog::showEvent(QShowEvent* event)
{
    for (size_t i = 0; i < rows().size(); ++i) {
        QWidget* editor = m_form->editors[i];
        std::visit(
            [&](auto member) {
                const auto& value = m_option.*member;
                using T = std::decay_t<decltype(value)>;
                // The branch is chosen at compile time for each member type. With an ordinary if,
                // each branch would have to compile for all three types, and setText cannot take a
                // bool converted as a std::string.
                if constexpr (std::is_same_v<T, std::string>)
                    static_cast<QLineEdit*>(editor)->setText(QString::fromStdString(value));
                else if constexpr (std::is_same_v<T, bool>)
                    static_cast<QCheckBox*>(editor)->setChecked(value);
                else
                    static_cast<QSpinBox*>(editor)->setValue(value);
            },
            rows()[i].second);
    }
    QDialog::showEvent(event);
}

// The reverse of showEvent: each editor's value goes into the member its row points to. The copy
// does not look at the dialog's result.
void ImportPsdOptionEditDialog::closeEvent(QCloseEvent* event)
{
    for (size_t i = 0; i < rows().size(); ++i) {
        QWidget* editor = m_form->editors[i];
        std::visit(
            [&](auto member) {
                // A reference without const, so the assignments below change m_option itself. The
                // decay in the next line strips the reference so that the type comparisons can
                // match.
                auto& value = m_option.*member;
                using T = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<T, std::string>)
                    value = static_cast<QLineEdit*>(editor)->text().toStdString();
                else if constexpr (std::is_same_v<T, bool>)
                    value = static_cast<QCheckBox*>(editor)->isChecked();
                else
                    value = static_cast<QSpinBox*>(editor)->value();
            },
            rows()[i].second);
    }
    QDialog::closeEvent(event);
}
