#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

namespace runtime {

// The program's title, shown by message boxes that have no caption of their own.
inline constexpr auto kProgramTitle = u"糯鸥语音朗读助手 1.0";

// The message boxes the program shows.
enum class MessageKind {
    Plain,    // an OK button
    Warning,  // an OK button and the warning icon
    Question, // Yes and No, the question icon, Yes the default
};

// What the person answered.
enum class Answer { Ok, Yes, No };

// A file dialog as a window design declares it.
struct FileDialogDesign {
    enum class Mode { Open, Save };
    Mode mode = Mode::Open;
    QString title;
    QString filter;            // "desc|*.ext|desc|*.ext"
    QString defaultExtensions; // ".ext|.ext", one per filter pair
    QString folder = {};       // where it opens; empty for the toolkit's choice
    int shownFilter = 0;       // the filter pair selected as it opens
};

// What the person chose: the path as typed or picked, and the filter pair
// that was selected (index from 0).
struct FileChoice {
    QString path;
    int filterIndex = 0;
};

// The one seam through which every message box and file dialog of the
// program passes, so tests can give the answers without a person.
class Prompts {
public:
    virtual ~Prompts() = default;
    virtual Answer messageBox(QWidget *parent, const QString &text, MessageKind kind, const QString &caption) = 0;
    virtual std::optional<FileChoice> chooseFile(QWidget *parent, const FileDialogDesign &design,
                                                 const QStringList &nameFilters) = 0;
};

// Replaces the real dialogs until the returned guard goes away (tests).
class PromptsOverride {
public:
    explicit PromptsOverride(Prompts &answers);
    ~PromptsOverride();
    PromptsOverride(const PromptsOverride &) = delete;
    PromptsOverride &operator=(const PromptsOverride &) = delete;

private:
    Prompts *m_previous;
};

// The dialogs in force: the real ones, or a test's answers.
Prompts &prompts();

// Shows a message box; without a caption of its own it shows the program's title.
Answer messageBox(QWidget *parent, const QString &text, MessageKind kind = MessageKind::Plain,
                  const QString &caption = {});

} // namespace runtime
