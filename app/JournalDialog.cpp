/*
 * Lays out the journal's rows as a single-selection list under a search field, with a status line,
 * the reprint rule's box and the use, reprint and close buttons. The JournalBrowser holds the
 * session's rows, the search and the reprint rule. The dialog reads it afresh at each showing and
 * at each change of the search, and rebuilds the list only when the shown entry ids change. Use
 * ends the dialog with the outcome that run returns, while reprint leaves it open and refreshes
 * the list. Opening, searching and reprinting run inside ErrorGuard::run.
 */
#include "app/JournalDialog.h"

#include "session/ErrorGuard.h"
#include "session/MainSession.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace mivo {

JournalDialog::JournalDialog(MainSession &session, QWidget *parent) : QDialog(parent), m_browser(session)
{
    setWindowTitle(JournalBrowser::caption());
    resize(760, 420);

    Edit_Search = new QLineEdit(this);
    Edit_Search->setPlaceholderText(QStringLiteral("お名前・電話・郵便番号・おところ・品名で探す"));
    Edit_Search->setClearButtonEnabled(true);
    // The filter hands the list's movement keys on from the search field; see eventFilter.
    Edit_Search->installEventFilter(this);

    ListView_Journal = new QTreeWidget(this);
    ListView_Journal->setHeaderLabels(JournalBrowser::columnTitles());
    ListView_Journal->setRootIsDecorated(false);
    ListView_Journal->setUniformRowHeights(true);
    ListView_Journal->setAllColumnsShowFocus(true);
    ListView_Journal->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView_Journal->header()->setStretchLastSection(true);
    ListView_Journal->setColumnWidth(0, 130);
    ListView_Journal->setColumnWidth(1, 140);
    ListView_Journal->setColumnWidth(2, 80);
    ListView_Journal->setColumnWidth(3, 260);

    Label_Status = new QLabel(this);
    Label_Status->setWordWrap(true);

    // The reprint's rule, said where the user chooses it.
    CheckBox_AsItWas = new QCheckBox(QStringLiteral("印刷したときの余白で"), this);
    // It never takes the focus, so the keyboard stays between the search field and the list.
    CheckBox_AsItWas->setFocusPolicy(Qt::NoFocus);

    BitBtn_Use = new QPushButton(JournalBrowser::useRecipientCaption(), this);
    BitBtn_Reprint = new QPushButton(JournalBrowser::reprintCaption(), this);
    BitBtn_Close = new QPushButton(QStringLiteral("閉じる"), this);
    // Enter anywhere in the dialog presses use; the other two are kept from becoming the default
    // when they are focused.
    BitBtn_Use->setDefault(true);
    BitBtn_Use->setAutoDefault(true);
    BitBtn_Reprint->setAutoDefault(false);
    BitBtn_Close->setAutoDefault(false);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(Label_Status, 1);
    buttons->addWidget(CheckBox_AsItWas);
    buttons->addWidget(BitBtn_Use);
    buttons->addWidget(BitBtn_Reprint);
    buttons->addWidget(BitBtn_Close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Edit_Search);
    layout->addWidget(ListView_Journal, 1);
    layout->addLayout(buttons);

    connect(Edit_Search, &QLineEdit::textChanged, this, &JournalDialog::Edit_SearchChange);
    connect(BitBtn_Use, &QPushButton::clicked, this, &JournalDialog::BitBtn_UseClick);
    connect(BitBtn_Reprint, &QPushButton::clicked, this, &JournalDialog::BitBtn_ReprintClick);
    connect(BitBtn_Close, &QPushButton::clicked, this, &QDialog::reject);
    // Writes the box's state into the browser and shows the resulting rule on both the button and
    // the box; it is called once here so the rule and tool tips are set before the first toggle.
    const auto showRule = [this] {
        m_browser.setReprintRule(CheckBox_AsItWas->isChecked() ? Reprint::Rule::AsItWas : Reprint::Rule::OnCurrentFeed);
        const QString rule = Reprint::describe(m_browser.reprintRule());
        BitBtn_Reprint->setToolTip(rule);
        CheckBox_AsItWas->setToolTip(rule);
    };
    connect(CheckBox_AsItWas, &QCheckBox::toggled, this, showRule);
    showRule();
    connect(ListView_Journal, &QTreeWidget::itemDoubleClicked, this, [this] { BitBtn_UseClick(); });
    // Both row actions are enabled only while a row is current, so an empty list leaves them off.
    connect(ListView_Journal, &QTreeWidget::currentItemChanged, this, [this] {
        const bool chosen = currentRow() >= 0;
        BitBtn_Use->setEnabled(chosen);
        BitBtn_Reprint->setEnabled(chosen);
    });
}

JournalDialog::Outcome JournalDialog::run()
{
    // Reset at each run so an earlier RecipientTaken does not carry over; only BitBtn_UseClick
    // sets anything else.
    m_outcome = Outcome::Closed;
    exec();
    return m_outcome;
}

void JournalDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Read at every showing: the window printed in between.
    ErrorGuard::run([this] {
        m_browser.open();
        fillList();
    });
    // The search field takes the focus after the list is filled, so typing searches at once.
    Edit_Search->setFocus();
}

void JournalDialog::fillList()
{
    // The browser's row ids are compared with the shown ones: rows 12, 11, 10 against shown 12,
    // 11, 10 leave the items, the current row and the scroll position untouched.
    std::vector<qint64> ids;
    ids.reserve(m_browser.rows().size());
    for (const JournalEntry &entry : m_browser.rows())
        ids.push_back(entry.id);
    // The first characters of a search often still find the newest thousand entries: the list
    // the user sees, and where the highlight is, stay as they are.
    if (ids != m_shownIds) {
        // Painting is held off while all the items are replaced and added in one call.
        ListView_Journal->setUpdatesEnabled(false);
        ListView_Journal->clear();
        QList<QTreeWidgetItem *> items;
        items.reserve(qsizetype(m_browser.rows().size()));
        for (const JournalEntry &entry : m_browser.rows())
            items.append(new QTreeWidgetItem(JournalBrowser::cells(entry)));
        ListView_Journal->addTopLevelItems(items);
        // The first row, the newest, becomes current, so Enter and F11 act on it at once.
        if (!items.isEmpty())
            ListView_Journal->setCurrentItem(items.front());
        ListView_Journal->setUpdatesEnabled(true);
        m_shownIds = std::move(ids);
    }
    const qsizetype shown = qsizetype(m_shownIds.size());
    const bool chosen = currentRow() >= 0;
    BitBtn_Use->setEnabled(chosen);
    BitBtn_Reprint->setEnabled(chosen);

    // One message, by priority: the browser's error, then the cap of kShownRows, then an empty
    // list (no history or no match, told apart by whether a search is set), then the count.
    if (!m_browser.error().isEmpty())
        Label_Status->setText(m_browser.error());
    else if (m_browser.truncated())
        Label_Status->setText(QStringLiteral("新しい %1 件を表示しています。古いものは検索で探せます")
                                  .arg(JournalBrowser::kShownRows));
    else if (shown == 0)
        Label_Status->setText(m_browser.search().isEmpty() ? QStringLiteral("履歴はまだありません")
                                                           : QStringLiteral("見つかりません"));
    else
        Label_Status->setText(QStringLiteral("%1 件").arg(shown));
}

int JournalDialog::currentRow() const
{
    QTreeWidgetItem *item = ListView_Journal->currentItem();
    // The list holds top-level items only, built from rows() in order, so this index is the
    // browser's row index.
    return item ? ListView_Journal->indexOfTopLevelItem(item) : -1;
}

void JournalDialog::Edit_SearchChange(const QString &text)
{
    ErrorGuard::run([&] {
        m_browser.setSearch(text);
        fillList();
    });
}

void JournalDialog::BitBtn_UseClick()
{
    const int row = currentRow();
    if (row < 0)
        return;
    m_browser.useRecipient(row);
    m_outcome = Outcome::RecipientTaken;
    accept();
}

void JournalDialog::BitBtn_ReprintClick()
{
    const int row = currentRow();
    if (row < 0)
        return;
    ErrorGuard::run([&] {
        // Only a reprint that reports success rereads the list from the browser and replaces the
        // status with the margins used.
        if (m_browser.reprint(row)) {
            fillList();
            Label_Status->setText(m_browser.reprintRule() == Reprint::Rule::AsItWas
                                      ? QStringLiteral("もう一度印刷しました (印刷したときの余白で)")
                                      : QStringLiteral("もう一度印刷しました (今の用紙の差し方と余白で)"));
        }
    });
    // The focus returns to the search field whether or not the reprint went through.
    Edit_Search->setFocus();
}

void JournalDialog::keyPressEvent(QKeyEvent *event)
{
    // Plain F11 only; with a modifier the key goes on to QDialog's handling.
    if (event->key() == Qt::Key_F11 && event->modifiers() == Qt::NoModifier) {
        BitBtn_ReprintClick();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool JournalDialog::eventFilter(QObject *watched, QEvent *event)
{
    // The caret stays in the search field; the keys that move in a list move in the list.
    if (watched == Edit_Search && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        switch (key->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            // The event is sent to the list as it is and then swallowed, so the field's caret does
            // not move; every other key, Enter and Esc included, goes on to the field and the
            // dialog.
            QApplication::sendEvent(ListView_Journal, event);
            return true;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace mivo
