/*
 * Shows real message boxes and file dialogs behind the Prompts seam; a PromptsOverride puts
 * another Prompts in force for its lifetime and restores the previous one when it goes. chooseFile
 * builds Qt's own dialog from a design, keeps its default suffix in step with the selected filter,
 * and returns the file and filter index, or nothing on cancel. The free messageBox gives an empty
 * caption the program title.
 */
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
        // Either the whole entry matches, or its description followed by " (": "Text" matches
        // "Text (*.txt)". No match gives -1, whose default suffix is empty.
        if (filters[i] == chosen || filters[i].startsWith(chosen + QStringLiteral(" (")))
            return int(i);
    }
    return -1;
}

class RealPrompts final : public Prompts {
public:
    Answer messageBox(QWidget *parent, const QString &text, MessageKind kind, const QString &caption) override
    {
        QMessageBox box(parent);
        box.setWindowTitle(caption);
        box.setText(text);
        switch (kind) {
        case MessageKind::Plain: box.setStandardButtons(QMessageBox::Ok); break;
        case MessageKind::Warning:
            box.setStandardButtons(QMessageBox::Ok);
            box.setIcon(QMessageBox::Warning);
            break;
        case MessageKind::Question:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            box.setDefaultButton(QMessageBox::Yes);
            box.setIcon(QMessageBox::Question);
            break;
        }
        // A result other than Yes or No is reported as Ok.
        switch (box.exec()) {
        case QMessageBox::Yes: return Answer::Yes;
        case QMessageBox::No: return Answer::No;
        default: return Answer::Ok;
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
        // A shownFilter past the end of the list falls back to the first filter.
        const int shown = design.shownFilter < nameFilters.size() ? design.shownFilter : 0;
        if (!nameFilters.isEmpty())
            dialog.selectNameFilter(nameFilters[shown]);
        // The dialog completes a bare name itself, so its overwrite question
        // names the file that will really be written.
        const auto suffixFor = [&design](int index) {
            // setDefaultSuffix takes the extension without its dot: ".txt" becomes "txt".
            return defaultExtensionAt(design.defaultExtensions, index).mid(1);
        };
        dialog.setDefaultSuffix(suffixFor(shown));
        // The captured references stay valid while exec runs, and the connection ends with the
        // dialog.
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                         [&dialog, &nameFilters, &suffixFor](const QString &filter) {
                             dialog.setDefaultSuffix(suffixFor(indexOfFilter(nameFilters, filter)));
                         });
        // A cancel, or an accept with nothing selected, gives no choice.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        // The filter index is -1 when the selected filter matches no entry.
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

Answer messageBox(QWidget *parent, const QString &text, MessageKind kind, const QString &caption)
{
    const QString shown = caption.isEmpty() ? QString::fromUtf16(kProgramTitle) : caption;
    return current->messageBox(parent, text, kind, shown);
}

} // namespace runtime
