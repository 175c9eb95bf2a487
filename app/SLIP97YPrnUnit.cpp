#include "app/SLIP97YPrnUnit.h"

#include "app/ButtonPictures.h"
#include "session/ErrorGuard.h"
#include "session/MainSession.h"
#include "controls/SaNumEdit.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QWindow>

namespace mivo {

namespace {

QFont gothic(int pixels)
{
    QFont font(QStringLiteral("ＭＳ Ｐゴシック"));
    font.setPixelSize(pixels);
    return font;
}

bool isEnter(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

TForm_SLIP97YPrn::TForm_SLIP97YPrn(PositionAdjustment &adjustment, QWidget *parent)
    : QDialog(parent), m_adjustment(&adjustment)
{
    setObjectName(QStringLiteral("Form_SLIP97YPrn"));
    setWindowTitle(QStringLiteral("印字位置調整"));
    // Before the children exist, so that they take it and the fields size themselves to it.
    setFont(gothic(12));
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);

    GroupBox1 = new QGroupBox(QStringLiteral("印字位置調整セット"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(20, 20, 142, 71);

    const auto addLabel = [this](const QString &caption, int y) {
        auto *label = new QLabel(caption, GroupBox1);
        label->setFont(gothic(13));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setGeometry(6, y, 72, label->fontMetrics().height());
        return label;
    };
    const auto addField = [this](const QString &name, int y) {
        auto *field = new TSaNumEdit(GroupBox1);
        field->setObjectName(name);
        PositionAdjustment::setUpOffsetModel(field->model());
        field->setGeometry(82, y, 50, 20);
        return field;
    };
    Label1 = addLabel(QStringLiteral("TOPﾏｰｼﾞﾝ"), 17);
    Label1->setObjectName(QStringLiteral("Label1"));
    SaNumEdit_TOP = addField(QStringLiteral("SaNumEdit_TOP"), 15);
    Label2 = addLabel(QStringLiteral("LEFTﾏｰｼﾞﾝ"), 41);
    Label2->setObjectName(QStringLiteral("Label2"));
    SaNumEdit_LEFT = addField(QStringLiteral("SaNumEdit_LEFT"), 39);
    Label1->setBuddy(SaNumEdit_TOP);
    Label2->setBuddy(SaNumEdit_LEFT);

    BitBtn_MRGN = new QPushButton(ButtonPictures::icon(ButtonPictures::Kind::Save), QStringLiteral("印字位置登録"), this);
    BitBtn_MRGN->setObjectName(QStringLiteral("BitBtn_MRGN"));
    BitBtn_MRGN->setGeometry(30, 98, 122, 25);
    // The dialog has no default button, so Enter in a field must not press this one. Qt makes
    // an auto-default button the dialog's default as soon as the dialog shows; the dialog's own
    // key handling presses it instead, and only while it has the focus.
    BitBtn_MRGN->setAutoDefault(false);

    setTabOrder(SaNumEdit_TOP, SaNumEdit_LEFT);
    setTabOrder(SaNumEdit_LEFT, BitBtn_MRGN);

    connect(SaNumEdit_TOP, &TSaNumEdit::OnKeyDown, this, &TForm_SLIP97YPrn::SaNumEdit_TOPKeyDown);
    connect(SaNumEdit_LEFT, &TSaNumEdit::OnKeyDown, this, &TForm_SLIP97YPrn::SaNumEdit_LEFTKeyDown);
    connect(BitBtn_MRGN, &QPushButton::clicked, this, &TForm_SLIP97YPrn::BitBtn_MRGNClick);

    setFixedSize(OuterWidth, OuterHeight);
}

int TForm_SLIP97YPrn::ShowModal()
{
    return exec();
}

void TForm_SLIP97YPrn::execute(PositionAdjustment &adjustment)
{
    m_adjustment = &adjustment;
    ShowModal();
}

void TForm_SLIP97YPrn::showEvent(QShowEvent *event)
{
    // A window coming back from the task bar is no new opening: what was typed stays.
    if (!event->spontaneous())
        FormShow();
    QDialog::showEvent(event);
}

void TForm_SLIP97YPrn::FormShow()
{
    // The outer size counts the frame, which is known only once the window system has framed
    // the window. Until then the main window's frame stands in for it (the same window system
    // frames both), so the first showing has the size and place of every later one.
    QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    QWidget *owner = parentWidget() ? parentWidget()->window() : nullptr;
    if (frame.isNull() && owner && owner->windowHandle())
        frame = owner->windowHandle()->frameMargins();
    const int outerHeight = OuterHeight + (Label_Unit ? Label_Unit->height() + 6 : 0);
    setFixedSize(OuterWidth - frame.left() - frame.right(), outerHeight - frame.top() - frame.bottom());
    // Centred on the main window by our own reckoning: Qt's centring guesses a title bar for a
    // window not framed yet, and the first showing came out higher than the rest.
    if (owner) {
        const QRect outer = owner->frameGeometry();
        move(outer.x() + (outer.width() - OuterWidth) / 2, outer.y() + (outer.height() - outerHeight) / 2);
    }

    const PositionAdjustment::Offsets offsets = m_adjustment->FormShow();
    SaNumEdit_TOP->setText(offsets.top);
    SaNumEdit_LEFT->setText(offsets.left);
    refreshUnit();
    SaNumEdit_TOP->setFocus(Qt::TabFocusReason);
    // The field may still hold the focus from the last opening, which is no entering; typing
    // must replace the offset all the same.
    if (SaNumEdit_TOP->autoSelect())
        SaNumEdit_TOP->SelectAll();
}

void TForm_SLIP97YPrn::showUnit(int xDpi, int yDpi)
{
    m_xDpi = xDpi;
    m_yDpi = yDpi;
    if (!Label_Unit) {
        Label_Unit = new QLabel(this);
        Label_Unit->setObjectName(QStringLiteral("Label_Unit"));
        Label_Unit->setAlignment(Qt::AlignCenter);
        Label_Unit->setGeometry(4, 128, OuterWidth - 20, 2 * Label_Unit->fontMetrics().height() + 2);
        for (TSaNumEdit *field : {SaNumEdit_TOP, SaNumEdit_LEFT})
            connect(field, &TSaNumEdit::OnChange, this, &TForm_SLIP97YPrn::refreshUnit);
    }
    refreshUnit();
}

void TForm_SLIP97YPrn::refreshUnit()
{
    if (Label_Unit)
        Label_Unit->setText(PositionAdjustment::unitNote(m_xDpi, m_yDpi, SaNumEdit_TOP->text(), SaNumEdit_LEFT->text()));
}

bool TForm_SLIP97YPrn::escapeCloses(int &key)
{
    // The field takes Esc as a character of its own; the extended mode's dialog hears it first.
    if (key != Qt::Key_Escape || !Label_Unit)
        return false;
    key = 0;
    reject();
    return true;
}

void TForm_SLIP97YPrn::SaNumEdit_TOPKeyDown(TSaNumEdit *, int &key, Qt::KeyboardModifiers)
{
    if (escapeCloses(key))
        return;
    if (isEnter(key)) {
        SaNumEdit_LEFT->setFocus(Qt::TabFocusReason);
        key = 0;
    }
}

void TForm_SLIP97YPrn::SaNumEdit_LEFTKeyDown(TSaNumEdit *, int &key, Qt::KeyboardModifiers)
{
    if (escapeCloses(key))
        return;
    if (isEnter(key)) {
        BitBtn_MRGN->setFocus(Qt::TabFocusReason);
        key = 0;
    } else if (key == Qt::Key_Up) {
        SaNumEdit_TOP->setFocus(Qt::BacktabFocusReason);
        key = 0;
    }
}

void TForm_SLIP97YPrn::BitBtn_MRGNClick()
{
    // A click that did not take the focus from a field would otherwise store a lone sign.
    SaNumEdit_TOP->model().ClearLoneSign();
    SaNumEdit_LEFT->model().ClearLoneSign();
    // A failed store is reported, and the dialog stays open with what the user typed.
    ErrorGuard::run([this] {
        if (MainSession::BitBtn_MRGNClick(*m_adjustment, SaNumEdit_TOP->text(), SaNumEdit_LEFT->text())
            == PositionAdjustment::Result::Close)
            accept();
    });
}

void TForm_SLIP97YPrn::keyPressEvent(QKeyEvent *event)
{
    // There is no cancel: Esc must not close the dialog as QDialog would. The extended mode's
    // dialog, which says what its numbers mean, lets Esc leave it unstored.
    if (event->matches(QKeySequence::Cancel) && !Label_Unit) {
        event->accept();
        return;
    }
    if (isEnter(event->key()) && focusWidget() == BitBtn_MRGN) {
        event->accept();
        BitBtn_MRGN->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace mivo
