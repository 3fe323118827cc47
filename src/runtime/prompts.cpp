#include "runtime/prompts.h"

#include "runtime/file_dialog.h"

#include <QFileDialog>
#include <QMessageBox>

namespace runtime {
namespace {

// The filter chosen, by its place in the list. With the details hidden, Qt
// may name it by its description alone, without " (*.ext)".
int indexOfFilter(const QStringList &filters, const QString &chosen)
{
    for (qsizetype i = 0; i < filters.size(); ++i) {
        if (filters[i] == chosen || filters[i].startsWith(chosen + QStringLiteral(" (")))
            return int(i);
    }
    return -1;
}

class RealPrompts final : public Prompts {
public:
    int messageBox(QWidget *parent, const QString &text, int flags, const QString &caption) override
    {
        QMessageBox box(parent);
        box.setWindowTitle(caption);
        box.setText(text);
        if ((flags & 0x0F) == 0x04) {
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            box.setDefaultButton(QMessageBox::Yes);
        } else {
            box.setStandardButtons(QMessageBox::Ok);
        }
        switch (flags & 0xF0) {
        case 0x30: box.setIcon(QMessageBox::Warning); break;
        case 0x20: box.setIcon(QMessageBox::Question); break;
        case 0x10: box.setIcon(QMessageBox::Critical); break;
        case 0x40: box.setIcon(QMessageBox::Information); break;
        default: break;
        }
        switch (box.exec()) {
        case QMessageBox::Yes: return kAnswerYes;
        case QMessageBox::No: return kAnswerNo;
        default: return kAnswerOk;
        }
    }

    std::optional<FileChoice> chooseFile(QWidget *parent, const FileDialogDesign &design,
                                         const QStringList &nameFilters) override
    {
        QFileDialog dialog(parent, design.title);
        // Qt's own dialog behaves the same on every desktop and under test.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        if (!design.folder.isEmpty())
            dialog.setDirectory(design.folder);
        const bool saving = design.mode == FileDialogDesign::Mode::Save;
        dialog.setAcceptMode(saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        dialog.setFileMode(saving ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        // The list shows the descriptions alone, as the design words them.
        dialog.setOption(QFileDialog::HideNameFilterDetails);
        dialog.setNameFilters(nameFilters);
        if (!nameFilters.isEmpty())
            dialog.selectNameFilter(nameFilters.first());
        // The dialog completes a bare name itself, so its overwrite question
        // names the file that will really be written.
        const auto suffixFor = [&design](int index) {
            return defaultExtensionAt(design.defaultExtensions, index).mid(1);
        };
        dialog.setDefaultSuffix(suffixFor(0));
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                         [&dialog, &nameFilters, &suffixFor](const QString &filter) {
                             dialog.setDefaultSuffix(suffixFor(indexOfFilter(nameFilters, filter)));
                         });
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        return FileChoice{dialog.selectedFiles().first(), indexOfFilter(nameFilters, dialog.selectedNameFilter())};
    }
};

RealPrompts realPrompts;
Prompts *current = &realPrompts;

} // namespace

PromptsOverride::PromptsOverride(Prompts &answers)
    : m_previous(current)
{
    current = &answers;
}
PromptsOverride::~PromptsOverride() { current = m_previous; }

Prompts &prompts() { return *current; }

int messageBox(QWidget *parent, const QString &text, int flags, const QString &caption)
{
    const QString shown = caption.isEmpty() ? QString::fromUtf16(kProgramTitle) : caption;
    return current->messageBox(parent, text, flags, shown);
}

} // namespace runtime
