#pragma once
// Binds an editor's boxes to the texts of its fields, as QDataWidgetMapper
// binds widgets to a model's row: each box shows its field's stored text; a
// typed text goes through the field's typing rule into the editor's state
// (the box then shows what the rule kept); leaving a box applies its leaving
// rule, whose message is shown before the box takes the replacement. Texts
// the editor fills in itself are not edits.

#include "editing/boxrule.h"

#include <QHash>
#include <QMap>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace quarvo {
class Platform;
}

namespace quarvo::editing {

class FieldBinding : public QObject {
    Q_OBJECT
public:
    bool filling() const { return m_filling; }

    // The text of a line or a plain text box.
    static QString textOf(const QWidget* box);
    // Sets it when it differs; a line box keeps its cursor where it can.
    static void setTextOf(QWidget* box, const QString& text);

protected:
    explicit FieldBinding(Platform& platform, QObject* parent) : QObject(parent), m_platform(platform) {}
    void watch(QWidget* box, int field);
    bool eventFilter(QObject* watched, QEvent* event) override;
    virtual void typed(int field) = 0;
    virtual void left(int field) = 0;

    Platform& m_platform;
    bool m_filling = false;

private:
    QHash<const QObject*, int> m_fieldOfBox;
};

template <typename Field>
class FieldBinder : public FieldBinding {
public:
    struct Rules {
        // Stores `text` under the field's typing rule; false when the result
        // does not count as a change of the scenario.
        std::function<bool(Field, const QString& text)> type;
        std::function<QString(Field)> stored;
        std::function<std::optional<LeavingText>(Field, const QString& text)> leave;
        std::function<void()> changed;
        // After a typed text is stored, e.g. to show a field that follows it;
        // may be empty.
        std::function<void(Field)> afterTyping = {};
    };

    FieldBinder(Platform& platform, Rules rules, QObject* parent)
        : FieldBinding(platform, parent), m_rules(std::move(rules))
    {
    }

    void bind(Field field, QWidget* box)
    {
        m_boxes.insert(field, box);
        watch(box, int(field));
    }
    QWidget* box(Field field) const { return m_boxes.value(field); }
    const QMap<Field, QWidget*>& boxes() const { return m_boxes; }

    // Shows every field's stored text, the typing rules applied to it first
    // (a field may follow another); not an edit.
    void showAll()
    {
        m_filling = true;
        for (auto it = m_boxes.cbegin(); it != m_boxes.cend(); ++it)
            m_rules.type(it.key(), m_rules.stored(it.key()));
        for (auto it = m_boxes.cbegin(); it != m_boxes.cend(); ++it)
            setTextOf(it.value(), m_rules.stored(it.key()));
        m_filling = false;
    }
    // Shows one field's stored text; not an edit.
    void show(Field field)
    {
        const bool filling = m_filling;
        m_filling = true;
        setTextOf(m_boxes.value(field), m_rules.stored(field));
        m_filling = filling;
    }

protected:
    void typed(int index) override
    {
        if (m_filling)
            return;
        const Field field = Field(index);
        QWidget* box = m_boxes.value(field);
        const bool counts = m_rules.type(field, textOf(box));
        m_filling = true;
        setTextOf(box, m_rules.stored(field));
        if (m_rules.afterTyping)
            m_rules.afterTyping(field);
        m_filling = false;
        if (counts)
            m_rules.changed();
    }
    void left(int index) override;

private:
    Rules m_rules;
    QMap<Field, QWidget*> m_boxes;
};

// Shows the leaving rule's message, if any.
void showLeavingMessage(Platform& platform, const LeavingText& replacement);

template <typename Field>
void FieldBinder<Field>::left(int index)
{
    const Field field = Field(index);
    QWidget* box = m_boxes.value(field);
    const std::optional<LeavingText> replacement = m_rules.leave(field, textOf(box));
    if (!replacement)
        return;
    showLeavingMessage(m_platform, *replacement);
    setTextOf(box, replacement->text); // typed like any other text
}

} // namespace quarvo::editing
