#include "app/BatchDialog.h"

#include "orders/OrderPresets.h"
#include "session/ErrorGuard.h"
#include "session/MainSession.h"
#include "platform/Exceptions.h"
#include "platform/MessageBox.h"
#include "platform/printers/NkPrinter.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace mivo {

using namespace Qt::StringLiterals;

BatchDialog::BatchDialog(MainSession &session, QWidget *parent)
    : QDialog(parent), m_session(session), m_startDir(session.shipment().Label_CurrentDir), m_batch(session.shipment())
{
    m_batch.setTextWidths(session.textWidths());
    setWindowTitle(u"一括印刷"_s);
    resize(760, 480);

    Edit_File = new QLineEdit(this);
    BitBtn_Browse = new QPushButton(u"参照..."_s, this);
    ComboBox_Preset = new QComboBox(this);
    ComboBox_Preset->addItem(u"項目名の列 (このプログラムの列名)"_s, QString());
    for (const OrderPresets::Preset &p : OrderPresets::all())
        ComboBox_Preset->addItem(OrderPresets::shownTitle(p), QString(p.name));
    // Named so that a shop finds its platform, but not to be chosen: no map reads it yet.
    for (const OrderPresets::Pending &p : OrderPresets::pending()) {
        ComboBox_Preset->addItem(OrderPresets::shownTitle(p), QString(p.name));
        if (auto *items = qobject_cast<QStandardItemModel *>(ComboBox_Preset->model()))
            items->item(ComboBox_Preset->count() - 1)->setEnabled(false);
    }
    ListView_Rows = new QTableView(this);
    ListView_Rows->setModel(&m_model);
    ListView_Rows->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView_Rows->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListView_Rows->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView_Rows->verticalHeader()->hide();
    // Rows of one height, measured once: ten thousand rows are not measured one by one.
    ListView_Rows->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    ListView_Rows->horizontalHeader()->setStretchLastSection(true);
    Label_Summary = new QLabel(this);
    ProgressBar = new QProgressBar(this);
    BitBtn_Print = new QPushButton(u"印刷"_s, this);
    BitBtn_Stop = new QPushButton(u"中止"_s, this);
    BitBtn_Stop->setEnabled(false);
    BitBtn_Close = new QPushButton(u"閉じる"_s, this);

    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(Edit_File, 1);
    fileRow->addWidget(BitBtn_Browse);
    fileRow->addWidget(ComboBox_Preset);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(ProgressBar, 1);
    buttons->addWidget(BitBtn_Print);
    buttons->addWidget(BitBtn_Stop);
    buttons->addWidget(BitBtn_Close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fileRow);
    layout->addWidget(ListView_Rows, 1);
    layout->addWidget(Label_Summary);
    layout->addLayout(buttons);

    connect(BitBtn_Browse, &QPushButton::clicked, this, &BatchDialog::BitBtn_BrowseClick);
    connect(Edit_File, &QLineEdit::returnPressed, this, &BatchDialog::loadList);
    // Another preset reads the same file again; with no file yet there is nothing to read.
    connect(ComboBox_Preset, &QComboBox::activated, this, [this] {
        if (!Edit_File->text().isEmpty())
            loadList();
    });
    connect(BitBtn_Print, &QPushButton::clicked, this, &BatchDialog::BitBtn_PrintClick);
    connect(BitBtn_Stop, &QPushButton::clicked, this, &BatchDialog::BitBtn_StopClick);
    connect(BitBtn_Close, &QPushButton::clicked, this, &QDialog::reject);
    // Enter or a double click in the list opens the order; Enter never presses a button here,
    // where one would open a file chooser or start a job.
    connect(ListView_Rows, &QTableView::activated, this, &BatchDialog::openRow);
    for (QPushButton *button : {BitBtn_Browse, BitBtn_Print, BitBtn_Stop, BitBtn_Close})
        button->setAutoDefault(false);

    // Last time's choice; a memory that cannot be read is no reason to refuse the dialog.
    try {
        Edit_File->setText(BatchSession::lastFile(m_startDir));
        const int preset = ComboBox_Preset->findData(BatchSession::lastPreset(m_startDir));
        ComboBox_Preset->setCurrentIndex(preset < 0 ? 0 : preset);
    } catch (const Exception &) {
    }
}

void BatchDialog::BitBtn_BrowseClick()
{
    const QString file = QFileDialog::getOpenFileName(this, u"注文一覧"_s, Edit_File->text(),
                                                      u"注文一覧 (*.csv *.tsv *.txt);;すべて (*)"_s);
    if (file.isEmpty())
        return;
    Edit_File->setText(file);
    loadList();
}

void BatchDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    // Last time's list is read as the dialog first opens, over it rather than before it, so a
    // box about the file stands on the dialog; a file gone since is only named, not an error.
    if (!Edit_File->text().isEmpty() && QFileInfo::exists(Edit_File->text()))
        QMetaObject::invokeMethod(this, &BatchDialog::loadList, Qt::QueuedConnection);
}

void BatchDialog::refresh()
{
    m_batch.setBase(m_session.shipment());
    if (!m_model.rowCount())
        return;
    const int current = ListView_Rows->currentIndex().row();
    QList<int> selected;
    for (const QModelIndex &index : ListView_Rows->selectionModel()->selectedRows())
        selected.append(index.row());
    const int before = m_model.rowCount();
    loadList();
    // The same file read again lists the same orders; a file changed since starts afresh.
    if (m_model.rowCount() != before)
        return;
    for (int row : std::as_const(selected))
        ListView_Rows->selectionModel()->select(m_model.index(row, 0),
                                                QItemSelectionModel::Select | QItemSelectionModel::Rows);
    if (current >= 0) {
        ListView_Rows->selectionModel()->setCurrentIndex(m_model.index(current, 0), QItemSelectionModel::NoUpdate);
        ListView_Rows->scrollTo(m_model.index(current, 0));
    }
}

void BatchDialog::loadList()
{
    ErrorGuard::run([this] { load(); });
}

void BatchDialog::load()
{
    const QString file = Edit_File->text();
    const QString preset = ComboBox_Preset->currentData().toString();
    m_model.setEntries(nullptr);
    Label_Summary->clear();
    if (const auto fault = m_batch.load(file, preset)) {
        MessageBox::error(u"%1: %2"_s.arg(file, *fault));
        return;
    }
    m_model.setEntries(&m_batch.entries());
    int bad = 0, warned = 0;
    for (const BatchSession::Entry &e : m_batch.entries()) {
        bad += !e.errors.isEmpty();
        warned += e.errors.isEmpty() && !e.warnings.isEmpty();
    }
    Label_Summary->setText(u"%1件 (エラー %2件, 警告 %3件)"_s.arg(m_batch.entries().size()).arg(bad).arg(warned));
    try {
        BatchSession::remember(m_startDir, file, preset);
    } catch (const Exception &) {
        // Only next time's choice is lost.
    }
}

BatchSession::Printed BatchDialog::BitBtn_PrintClick()
{
    if (m_printing)
        return BatchSession::Printed::Declined;
    std::vector<int> chosen;
    for (const QModelIndex &index : ListView_Rows->selectionModel()->selectedRows())
        chosen.push_back(index.row());
    std::sort(chosen.begin(), chosen.end());
    m_stop = false;
    m_printing = true;
    BitBtn_Stop->setEnabled(true);
    BitBtn_Print->setEnabled(false);
    ProgressBar->setValue(0);
    BatchSession::Printed printed = BatchSession::Printed::Declined;
    int pageCount = 0;
    ErrorGuard::run([&] {
        printed = m_batch.print(chosen, m_session.printer(), [this, &pageCount](int page, int pages) {
            pageCount = pages;
            ProgressBar->setRange(0, pages);
            ProgressBar->setValue(page - 1);
            // The stop button is heard between two pages; so is a signal, which closes the
            // window (its settings written) and throws away a job not yet sent.
            QCoreApplication::processEvents();
            return !m_stop && !m_session.settingsWritten();
        }, &m_session.journal());
    });
    m_printing = false;
    BitBtn_Stop->setEnabled(false);
    BitBtn_Print->setEnabled(true);
    if (printed == BatchSession::Printed::Done) {
        ProgressBar->setValue(ProgressBar->maximum());
        const int job = m_session.printer().lastJobId();
        Label_Summary->setText(job > 0 ? u"%1件を印刷しました (ジョブ %2)"_s.arg(pageCount).arg(job)
                                       : u"%1件を印刷しました"_s.arg(pageCount));
    } else {
        ProgressBar->setValue(0);
    }
    return printed;
}

void BatchDialog::openRow(const QModelIndex &index)
{
    if (!index.isValid() || index.row() >= int(m_batch.entries().size()))
        return;
    const BatchSession::Entry &e = m_batch.entries()[std::size_t(index.row())];
    if (e.shipment < 0)
        return;
    m_session.takeOrder(m_batch.shipments()[std::size_t(e.shipment)]);
    accept();
}

void BatchDialog::reject()
{
    // Esc or the close box while printing stop the job first; the dialog stays until it ends.
    if (m_printing) {
        m_stop = true;
        return;
    }
    QDialog::reject();
}

} // namespace mivo
