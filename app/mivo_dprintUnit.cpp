#include "app/mivo_dprintUnit.h"

#include "app/ButtonPictures.h"
#include "app/EntryEdit.h"
#include "app/GroupFrameStyle.h"
#include "app/InputModeSwitch.h"
#include "app/SLIP97YPrnUnit.h"
#include "session/ErrorGuard.h"
#include "session/FieldRules.h"
#include "session/SupportLinks.h"
#include "platform/FileName.h"
#include "platform/MessageBox.h"
#include "platform/printers/NkPrinter.h"
#include "shipment/Overloaded.h"
#include "shipment/ShipmentFields.h"
#include "shipment/ZenToHan.h"
#include "transfer/MemoReflowMetrics.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeyEvent>
#include <QMoveEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QVBoxLayout>
#include <QWindow>
#include <QTimer>

#include <array>
#include <variant>

namespace mivo {

namespace {

using namespace Qt::StringLiterals;

// The blocks of the window, top to bottom, in pixels of the client area.
constexpr int kTransferTop = 0;     // 130 high
constexpr int kRecipientTop = 130;  // 157 high
constexpr int kSenderTop = 287;     // 146 high
constexpr int kPrintTop = 433;      // the rest above the guidance line
constexpr int kHelpTop = 572;       // 30 high
constexpr int kFncTop = 602;        // 28 high
constexpr int kStatusTop = 630;     // 16 high

// The start's fallback where no first paint comes, in milliseconds after the first show.
constexpr int kStartAfterShowMs = 2000;

const QColor kSilver(192, 192, 192);
const QColor kGrey(128, 128, 128);

QFont pixelFont(int pixels, bool bold = false)
{
    QFont font(u"ＭＳ Ｐゴシック"_s);
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

} // namespace

TForm_Main::TForm_Main(TNkPrinter &printer, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                          | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_session(printer)
{
    setObjectName(u"Form_Main"_s);
    setWindowTitle(MainSession::windowCaption());
    setFont(pixelFont(16));
    // A fixed frame: no dragging, no maximising past the client area.
    setFixedSize(kClientWidth, kClientHeight);
    build();
    wire();
    for (const ShipmentField &field : shipmentFields()) {
        if (field.entry)
            boundControl(field);
    }
    // A box in the middle of a handler stands over what the handler has set so far (the date
    // and printer lines behind a start-up error), not over what was there before it.
    MessageBox::setBeforeShow([this] {
        if (m_writing)
            writeControls();
    });
}

TForm_SLIP97YPrn *TForm_Main::positionDialog()
{
    // Created once, hidden between uses; it edits the offsets of this window's record.
    if (!m_positionDialog)
        m_positionDialog = new TForm_SLIP97YPrn(m_session.positionAdjustment(), this);
    return m_positionDialog;
}

TForm_Main::~TForm_Main()
{
    // The window can go without a close (the session ends): the settings are written anyway.
    FormDestroy();
    MessageBox::setBeforeShow({});
}

// ---------------------------------------------------------------------------------------------
// Building

namespace {

QLabel *caption(QWidget *parent, const QString &text, QRect geometry, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto *label = new QLabel(text, parent);
    label->setGeometry(geometry);
    label->setAlignment(align);
    return label;
}

template <class W>
W *named(W *widget, const QString &name, QRect geometry)
{
    widget->setObjectName(name);
    widget->setGeometry(geometry);
    return widget;
}

QPushButton *pictureButton(QWidget *parent, const QString &name, QRect geometry, ButtonPictures::Kind picture)
{
    auto *button = named(new QPushButton(parent), name, geometry);
    button->setIcon(ButtonPictures::icon(picture));
    button->setIconSize(geometry.size() * 3 / 5);
    button->setFocusPolicy(Qt::ClickFocus);
    return button;
}

} // namespace

void TForm_Main::build()
{
    buildTransferBlock();
    buildRecipientBlock();
    buildSenderBlock();
    buildPrintBlock();
    buildBottom();

    // The blocks on one page, in a scroll area that shows its bars only where the screen is too
    // small for the window; the guidance line and the function keys stay in sight under it.
    auto *page = new QWidget;
    page->setObjectName(u"Form_Main_Page"_s);
    page->setFixedSize(kClientWidth, kHelpTop);
    auto *bottom = new QWidget;
    bottom->setObjectName(u"Form_Main_Bottom"_s);
    bottom->setFixedSize(kClientWidth, kClientHeight - kHelpTop);
    for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        const QPoint at = child->pos();
        if (at.y() >= kHelpTop) {
            child->setParent(bottom);
            child->move(at.x(), at.y() - kHelpTop);
        } else {
            child->setParent(page);
        }
    }
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(u"Form_Main_Scroll"_s);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setWidget(page);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_scroll);
    layout->addWidget(bottom);

    // The keyboard's cycle; everything else takes the focus by mouse only.
    QWidget *previous = nullptr;
    for (QLatin1StringView name : FieldRules::focusOrder()) {
        QWidget *w = control(QString(name));
        Q_ASSERT(w);
        if (previous)
            setTabOrder(previous, w);
        previous = w;
    }
    for (EntryEdit *edit : findChildren<EntryEdit *>()) {
        if (const FieldRule *rule = FieldRules::find(edit->objectName())) {
            edit->setTypingLimit(rule->typingLimit);
            InputModeSwitch::prepare(edit, rule->inputMode);
        }
    }
    InputModeSwitch::prepare(DateTimePicker_1, InputMode::Off);
}

void TForm_Main::buildTransferBlock()
{
    const int y = kTransferTop;
    caption(this, u"テキスト転送"_s, {4, y + 8, 92, 18}, Qt::AlignCenter)->setFont(pixelFont(14, true));
    BitBtn_1 = pictureButton(this, u"BitBtn_1"_s, {18, y + 32, 64, 64}, ButtonPictures::Kind::Transfer);

    Memo1 = named(new QPlainTextEdit(this), u"Memo1"_s, {100, y + 4, 474, 108});
    Memo1->setFocusPolicy(Qt::ClickFocus);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Tab leaves the memo like every other field; a pasted text keeps its own tabs.
    Memo1->setTabChangesFocus(true);
    Memo1->setAutoFillBackground(true);

    QLabel *note = caption(this, u"↑↑ここクリップボードから貼り付けが、可能です　(　15行以内に収めてください　)↑↑"_s,
                           {40, y + 113, 600, 16}, Qt::AlignCenter);
    note->setObjectName(u"Label_MemoNote"_s);
    note->setFont(pixelFont(12, true));
    QPalette notePalette = note->palette();
    notePalette.setColor(QPalette::WindowText, kGrey);
    note->setPalette(notePalette);

    BitBtn_WebHelp = pictureButton(this, u"BitBtn_WebHelp"_s, {582, y + 4, 46, 46}, ButtonPictures::Kind::Help);
    BitBtn_WebHelp->setToolTip(SupportLinks::webPage());
    BitBtn_MemoCLS = pictureButton(this, u"BitBtn_MemoCLS"_s, {636, y + 4, 42, 42}, ButtonPictures::Kind::Clear);
    BitBtn_MemoCLS->setToolTip(u"メモをクリアします"_s);
    caption(this, u"Memoｸﾘｱ"_s, {628, y + 48, 54, 14}, Qt::AlignCenter)->setFont(pixelFont(12));

    BitBtn_SendMail = named(new QPushButton(u"E-Mail"_s, this), u"BitBtn_SendMail"_s, {618, y + 86, 60, 20});
    BitBtn_SendMail->setIcon(ButtonPictures::icon(ButtonPictures::Kind::Mail));
    BitBtn_SendMail->setIconSize({14, 14});
    BitBtn_SendMail->setFont(pixelFont(12));
    BitBtn_SendMail->setToolTip(SupportLinks::mailAddress());
    // In the keyboard's cycle, so Enter presses it as it presses the save button.
    BitBtn_SendMail->setAutoDefault(true);
}

void TForm_Main::buildRecipientBlock()
{
    const int y = kRecipientTop;
    caption(this, u"お届け先"_s, {6, y + 4, 90, 20})->setFont(pixelFont(16, true));
    const QStringList captions = {u"郵便番号"_s, u"おところ①"_s, u"おところ②"_s, u"おなまえ"_s, u"でんわ"_s};
    const QStringList names = {u"Edit_Zip"_s, u"Edit_Add1"_s, u"Edit_Add2"_s, u"Edit_Custo1"_s, u"Edit_tel"_s};
    const int widths[] = {103, 440, 440, 360, 140};
    EntryEdit **edits[] = {&Edit_Zip, &Edit_Add1, &Edit_Add2, &Edit_Custo1, &Edit_tel};
    for (int i = 0; i < 5; ++i) {
        const int row = y + 26 + i * 26;
        caption(this, captions[i], {8, row, 98, 24}, Qt::AlignRight | Qt::AlignVCenter);
        *edits[i] = named(new EntryEdit(this), names[i], {112, row, widths[i], 24});
    }
    Label_Warning = named(new QLabel(this), u"Label_Warning"_s, {223, y + 26, 455, 24});
    Label_Warning->setFont(pixelFont(12));
    QPalette red = Label_Warning->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    Label_Warning->setPalette(red);

    BitBtn_CLS = pictureButton(this, u"BitBtn_CLS"_s, {606, y + 56, 46, 46}, ButtonPictures::Kind::Clear);
    caption(this, u"お届け先ｸﾘｱ"_s, {584, y + 104, 92, 16}, Qt::AlignCenter)->setFont(pixelFont(12));
}

void TForm_Main::buildSenderBlock()
{
    const int y = kSenderTop;
    CheckBox_My = named(new QCheckBox(u"ご依頼主"_s, this), u"CheckBox_My"_s, {6, y + 3, 94, 22});
    CheckBox_My->setChecked(true);
    CheckBox_My->setToolTip(u"チェックをはずすとご依頼主を印字しません"_s);

    PageControl_My = named(new QTabBar(this), u"PageControl_My"_s, {104, y + 2, 576, 24});
    PageControl_My->setFont(pixelFont(12));
    PageControl_My->setExpanding(false);
    PageControl_My->setDrawBase(false);
    for (int i = 1; i <= 10; ++i)
        PageControl_My->addTab(u"依頼主%1"_s.arg(i));
    // After the tabs: under a style sheet every added tab measures all the others again.
    PageControl_My->setStyleSheet(u"QTabBar::tab { padding: 2px 3px; border: 1px solid palette(mid); border-bottom: none; }"
                                  "QTabBar::tab:selected { background: palette(base); }"
                                  "QTabBar::tab:!selected { margin-top: 2px; }"_s);
    PageControl_My->setToolTip(u"依頼主番号ごとに登録してください。　登録後切り替えが可能になります。"_s);

    const QStringList captions = {u"郵便番号"_s, u"おところ"_s, QString(), u"おなまえ"_s, u"でんわ"_s};
    const QStringList names = {u"Edit_MyZip"_s, u"Edit_MyADD1"_s, u"Edit_MyADD2"_s, u"Edit_My"_s, u"Edit_MyTEL"_s};
    const int widths[] = {78, 440, 440, 360, 140};
    EntryEdit **edits[] = {&Edit_MyZip, &Edit_MyADD1, &Edit_MyADD2, &Edit_My, &Edit_MyTEL};
    for (int i = 0; i < 5; ++i) {
        const int row = y + 28 + i * 23;
        QLabel *label = caption(this, captions[i], {8, row, 98, 22}, Qt::AlignRight | Qt::AlignVCenter);
        QPalette grey = label->palette();
        grey.setColor(QPalette::WindowText, kGrey);
        label->setPalette(grey);
        *edits[i] = named(new EntryEdit(this), names[i], {112, row, widths[i], 22});
        QPalette text = (*edits[i])->palette();
        text.setColor(QPalette::Text, kGrey);
        (*edits[i])->setPalette(text);
    }

    BitBtn_My = pictureButton(this, u"BitBtn_My"_s, {614, y + 40, 46, 46}, ButtonPictures::Kind::Save);
    BitBtn_My->setFocusPolicy(Qt::StrongFocus);
    BitBtn_My->setAutoDefault(true);
    BitBtn_My->setToolTip(u"ご依頼主を保存します"_s);
    caption(this, u"ご依頼主登録"_s, {590, y + 88, 92, 16}, Qt::AlignCenter)->setFont(pixelFont(12));
}

void TForm_Main::buildPrintBlock()
{
    const int y = kPrintTop;
    GroupBox_Prn = named(new QGroupBox(u"プリンタセット"_s, this), u"GroupBox_Prn"_s, {4, y, 252, 137});
    GroupBox_Prn->setFont(pixelFont(12));
    QComboBox **lines[] = {&ComboBox1, &ComboBox2, &ComboBox3};
    for (int i = 0; i < 3; ++i) {
        auto *box = named(new QComboBox(GroupBox_Prn), u"ComboBox%1"_s.arg(i + 1), {6, 18 + i * 23, 240, 22});
        box->setEditable(true);
        // A display of what the printer layer reports: nothing typed or picked here may stand
        // for the printer that prints or is registered.
        box->lineEdit()->setReadOnly(true);
        box->setFocusPolicy(Qt::ClickFocus);
        QPalette face = box->palette();
        face.setColor(QPalette::Base, face.color(QPalette::Button));
        box->setPalette(face);
        *lines[i] = box;
    }
    caption(GroupBox_Prn, u"用紙選択"_s, {6, 88, 56, 22});
    ComboBox_SEL = named(new QComboBox(GroupBox_Prn), u"ComboBox_SEL"_s, {62, 88, 126, 22});
    ComboBox_SEL->addItems(TShipment::paperFeedNames());
    Label_Prn_Top = named(new QLabel(GroupBox_Prn), u"Label_Prn_Top"_s, {194, 87, 52, 12});
    Label_Prn_Left = named(new QLabel(GroupBox_Prn), u"Label_Prn_Left"_s, {194, 99, 52, 12});
    for (QLabel *label : {Label_Prn_Top, Label_Prn_Left})
        label->setFont(pixelFont(10));
    BitBtn_PrnSet2 = named(new QPushButton(u"余白調整"_s, GroupBox_Prn), u"BitBtn_PrnSet2"_s, {6, 112, 70, 22});
    BitBtn_PrnSet2->setToolTip(u"印刷する用紙の上余白、左余白を調整します"_s);
    BitBtn_PrnSet = named(new QPushButton(u"セットするプリンタを登録"_s, GroupBox_Prn), u"BitBtn_PrnSet"_s,
                          {80, 112, 166, 22});
    BitBtn_PrnSet->setToolTip(u"送り状ごとに使用にするプリンタをセットします"_s);
    for (QPushButton *b : {BitBtn_PrnSet2, BitBtn_PrnSet})
        b->setFocusPolicy(Qt::ClickFocus);
    ComboBox_FontSize = named(new QComboBox(this), u"ComboBox_FontSize"_s, {});
    ComboBox_FontSize->addItems(TShipment::fontSizeNames());
    ComboBox_FontSize->hide();

    CheckBox_Date_1 = named(new QCheckBox(u"日付"_s, this), u"CheckBox_Date_1"_s, {262, y + 14, 56, 22});
    CheckBox_Date_1->setChecked(true);
    CheckBox_Date_1->setToolTip(u"チェックをはずすと日付を印字しません"_s);
    DateTimePicker_1 = named(new QDateEdit(this), u"DateTimePicker_1"_s, {318, y + 13, 120, 24});
    DateTimePicker_1->setCalendarPopup(true);
    // The Japanese short date, whatever the locale: every other text of the window is Japanese.
    DateTimePicker_1->setDisplayFormat(u"yyyy/MM/dd"_s);
    DateTimePicker_1->setFont(pixelFont(14));
    caption(this, u"ご希望お届け日"_s, {446, y + 1, 112, 13})->setFont(pixelFont(11));
    EntryEdit **dates[] = {&Edit_de_date1, &Edit_de_date2, &Edit_de_date3};
    for (int i = 0; i < 3; ++i)
        *dates[i] = named(new EntryEdit(this), u"Edit_de_date%1"_s.arg(i + 1), {446 + i * 38, y + 14, 36, 22});

    caption(this, u"品名"_s, {262, y + 44, 36, 22})->setFont(pixelFont(16, true));
    EntryEdit **items[] = {&Edit_G1, &Edit_G2, &Edit_G3};
    for (int i = 0; i < 3; ++i)
        *items[i] = named(new EntryEdit(this), u"Edit_G%1"_s.arg(i + 1), {300, y + 44 + i * 24, 270, 22});
    Edit_G1->setToolTip(u"30文字入力可"_s);

    GroupBox_Time = named(new QGroupBox(u"ご希望時間帯"_s, this), u"GroupBox_Time"_s, {574, y, 106, 137});
    GroupBox_Time->setFont(pixelFont(12));
    const QStringList slotCaptions = TShipment::timeSlotCaptions();
    QCheckBox **boxes[] = {&CheckBox_t1, &CheckBox_t2, &CheckBox_t3, &CheckBox_t4, &CheckBox_t5};
    for (int i = 0; i < 5; ++i) {
        *boxes[i] = named(new QCheckBox(slotCaptions[i], GroupBox_Time), u"CheckBox_t%1"_s.arg(i + 1), {8, 20 + i * 23, 94, 22});
        (*boxes[i])->setFont(pixelFont(14));
    }
    CheckBox_t1->setToolTip(u"ﾁｪｯｸをつけると、○を印字します"_s);

    auto *frames = new GroupFrameStyle;
    frames->setParent(this);
    for (QGroupBox *group : {GroupBox_Prn, GroupBox_Time})
        group->setStyle(frames);
}

void TForm_Main::buildBottom()
{
    Panel_HelpMess = named(new QLabel(this), u"Panel_HelpMess"_s, {0, kHelpTop, kClientWidth, 30});
    Panel_HelpMess->setFrameStyle(QFrame::Box | QFrame::Plain);
    Panel_HelpMess->setAlignment(Qt::AlignCenter);
    Panel_HelpMess->setAutoFillBackground(true);
    QPalette tip = Panel_HelpMess->palette();
    tip.setColor(QPalette::Window, tip.color(QPalette::ToolTipBase));
    tip.setColor(QPalette::WindowText, tip.color(QPalette::ToolTipText));
    Panel_HelpMess->setPalette(tip);

    Panel_Fnc = named(new QFrame(this), u"Panel_Fnc"_s, {0, kFncTop, kClientWidth, 28});
    for (int i = 0; i < 12; ++i) {
        // Three groups of four, a small gap after F4 and after F8.
        auto *key = named(new QPushButton(u"F%1"_s.arg(i + 1), Panel_Fnc), u"SpeedButton_F%1"_s.arg(i + 1),
                          {3 + i * 55 + (i / 4) * 8, 1, 55, 26});
        key->setFocusPolicy(Qt::NoFocus);
        key->setEnabled(false);
        SpeedButton_F[i] = key;
    }
    // Set up here rather than in the start sequence, so that a start step that fails (no
    // printer, a damaged file) still leaves the way out and the print key working.
    SpeedButton_F[1]->setText(u"中止"_s);
    SpeedButton_F[1]->setEnabled(true);
    SpeedButton_F[10]->setText(u"印刷"_s);
    SpeedButton_F[10]->setEnabled(true);

    StatusBar1 = named(new QStatusBar(this), u"StatusBar1"_s, {0, kStatusTop, kClientWidth, 16});
    StatusBar1->setSizeGripEnabled(false);
    StatusBar1->setFont(pixelFont(12));
    auto *status = new QLabel(FieldRules::statusText(), StatusBar1);
    status->setObjectName(u"StatusBar1_Text"_s);
    StatusBar1->addWidget(status, 1);
}

void TForm_Main::wire()
{
    connect(SpeedButton_F[1], &QPushButton::clicked, this, &TForm_Main::SpeedButton_F2Click);
    connect(SpeedButton_F[10], &QPushButton::clicked, this, &TForm_Main::SpeedButton_F11Click);
    connect(BitBtn_1, &QPushButton::clicked, this, &TForm_Main::BitBtn_1Click);
    connect(BitBtn_CLS, &QPushButton::clicked, this, &TForm_Main::BitBtn_CLSClick);
    connect(BitBtn_MemoCLS, &QPushButton::clicked, this, &TForm_Main::BitBtn_MemoCLSClick);
    connect(BitBtn_My, &QPushButton::clicked, this, &TForm_Main::BitBtn_MyClick);
    connect(BitBtn_SendMail, &QPushButton::clicked, this, &TForm_Main::BitBtn_SendMailClick);
    connect(BitBtn_WebHelp, &QPushButton::clicked, this, &TForm_Main::BitBtn_WebHelpClick);
    connect(BitBtn_PrnSet, &QPushButton::clicked, this, &TForm_Main::BitBtn_PrnSetClick);
    connect(BitBtn_PrnSet2, &QPushButton::clicked, this, &TForm_Main::BitBtn_PrnSet2Click);
    connect(PageControl_My, &QTabBar::currentChanged, this, &TForm_Main::PageControl_MyChange);
    connect(ComboBox_SEL, &QComboBox::activated, this, &TForm_Main::ComboBox_SELChange);
    // A pick in a display's list (or the wheel, or an arrow key) is put back at once.
    for (QComboBox *line : {ComboBox1, ComboBox2, ComboBox3})
        connect(line, &QComboBox::activated, this, [this] { handle([] {}); });
    connect(CheckBox_My, &QCheckBox::toggled, this, &TForm_Main::CheckBox_MyClick);
    QCheckBox *slotBoxes[] = {CheckBox_t1, CheckBox_t2, CheckBox_t3, CheckBox_t4, CheckBox_t5};
    for (int i = 0; i < 5; ++i)
        connect(slotBoxes[i], &QCheckBox::toggled, this, [this, i] { CheckBox_tClick(i + 1); });
    connect(Memo1, &QPlainTextEdit::textChanged, this, &TForm_Main::Memo1Change);
    // The postal code and phone pass through the half-width conversion on every change the user
    // makes; what the program sets is converted by the record already.
    for (EntryEdit *edit : {Edit_Zip, Edit_tel}) {
        connect(edit, &QLineEdit::textEdited, this, [edit](const QString &text) {
            const QString converted = ZenToHan(text);
            if (converted == text)
                return;
            const int caret = edit->cursorPosition();
            edit->setText(converted);
            edit->setCursorPosition(std::min<int>(caret, int(converted.size())));
        });
    }

    for (QLatin1StringView name : FieldRules::focusOrder())
        control(QString(name))->installEventFilter(this);
    Memo1->installEventFilter(this);
    if (auto *inner = DateTimePicker_1->findChild<QLineEdit *>())
        inner->installEventFilter(this);
    Memo1Change();
}

QWidget *TForm_Main::control(const QString &name) const
{
    return findChild<QWidget *>(name);
}

QWidget *TForm_Main::boundControl(const ShipmentField &field) const
{
    QWidget *w = control(QString(field.name));
    const bool fits = w && std::visit(Overloaded{
                                          [&](auto TShipment::*) { return qobject_cast<QLineEdit *>(w) != nullptr; },
                                          [&](bool TShipment::*) { return qobject_cast<QCheckBox *>(w) != nullptr; },
                                          [&](int TShipment::*) { return qobject_cast<QComboBox *>(w) != nullptr; },
                                          [&](QDate TShipment::*) { return qobject_cast<QDateEdit *>(w) != nullptr; },
                                      },
                                      field.member);
    // A misspelt or mistyped field would silently never reach the record: stop at once.
    if (!fits)
        qFatal("no control of the field's kind for entry field %s", field.name.data());
    return w;
}

void TForm_Main::setFunctionKey(int number, const QString &caption, std::function<void()> action)
{
    // F2 and F11 are the program's own.
    if (number < 1 || number > 12 || number == 2 || number == 11)
        return;
    QPushButton *key = SpeedButton_F[number - 1];
    key->setText(caption);
    // The keys are 55 pixels wide: a longer caption is drawn smaller rather than cut.
    QFont font = key->font();
    while (font.pixelSize() > 9 && QFontMetrics(font).horizontalAdvance(caption) > key->width() - 8)
        font.setPixelSize(font.pixelSize() - 1);
    key->setFont(font);
    key->setEnabled(true);
    // A key given again keeps its one connection and runs the new action.
    if (!m_functionKeys[number - 1])
        connect(key, &QPushButton::clicked, this, [this, number] { m_functionKeys[number - 1](); });
    m_functionKeys[number - 1] = std::move(action);
}

bool TForm_Main::functionKey(QKeyEvent *event)
{
    const int number = event->key() - Qt::Key_F1 + 1;
    if (number < 1 || number > 12 || !m_functionKeys[number - 1] || event->modifiers() != Qt::NoModifier)
        return false;
    m_functionKeys[number - 1]();
    return true;
}

// ---------------------------------------------------------------------------------------------
// The record and the controls

void TForm_Main::readControls()
{
    TShipment &s = m_session.shipment();
    for (const ShipmentField &field : shipmentFields()) {
        if (!field.entry)
            continue;
        QWidget *w = boundControl(field);
        std::visit(Overloaded{
                       // The texts, plain or half-width (which converts as it is assigned).
                       [&](auto TShipment::*m) {
                           if (auto *edit = qobject_cast<QLineEdit *>(w))
                               s.*m = edit->text();
                       },
                       [&](bool TShipment::*m) {
                           if (auto *box = qobject_cast<QCheckBox *>(w))
                               s.*m = box->isChecked();
                       },
                       [&](int TShipment::*m) {
                           if (auto *box = qobject_cast<QComboBox *>(w))
                               s.*m = box->currentIndex();
                       },
                       [&](QDate TShipment::*m) {
                           if (auto *date = qobject_cast<QDateEdit *>(w))
                               s.*m = date->date();
                       },
                   },
                   field.member);
    }
    s.Memo1 = Memo1->toPlainText();
}

void TForm_Main::writeControls()
{
    const TShipment &s = m_session.shipment();
    for (const ShipmentField &field : shipmentFields()) {
        if (!field.entry)
            continue;
        QWidget *w = boundControl(field);
        // Line edits keep their signals: only user edits reach handlers (textEdited), and the
        // edit itself follows every change of its text.
        const QSignalBlocker quiet(qobject_cast<QLineEdit *>(w) ? nullptr : w);
        const auto setText = [&](const QString &text) {
            auto *edit = qobject_cast<QLineEdit *>(w);
            if (edit && edit->text() != text) {
                edit->setText(text);
                // A value the program puts in shows from its first character; the caret of
                // a field the user types in is never moved, as its text is the record's.
                edit->home(false);
            }
        };
        std::visit(Overloaded{
                       [&](QString TShipment::*m) { setText(s.*m); },
                       [&](HalfWidthText TShipment::*m) { setText((s.*m).text()); },
                       [&](bool TShipment::*m) {
                           if (auto *box = qobject_cast<QCheckBox *>(w))
                               box->setChecked(s.*m);
                       },
                       [&](int TShipment::*m) {
                           if (auto *box = qobject_cast<QComboBox *>(w))
                               box->setCurrentIndex(s.*m);
                       },
                       [&](QDate TShipment::*m) {
                           if (auto *date = qobject_cast<QDateEdit *>(w))
                               date->setDate(s.*m);
                       },
                   },
                   field.member);
    }
    if (Memo1->toPlainText() != s.Memo1) {
        Memo1->setPlainText(s.Memo1);
        Memo1->moveCursor(QTextCursor::Start);
    }
    Label_Warning->setText(s.Label_Warning);
    Label_Prn_Top->setText(s.Label_Prn_Top);
    Label_Prn_Left->setText(s.Label_Prn_Left);
    const InfoLine *info[] = {&s.ComboBox1, &s.ComboBox2, &s.ComboBox3};
    QComboBox *lines[] = {ComboBox1, ComboBox2, ComboBox3};
    for (int i = 0; i < 3; ++i) {
        const QSignalBlocker quiet(lines[i]);
        QStringList shown;
        for (int k = 0; k < lines[i]->count(); ++k)
            shown << lines[i]->itemText(k);
        if (shown != info[i]->items) {
            lines[i]->clear();
            lines[i]->addItems(info[i]->items);
        }
        if (lines[i]->currentIndex() != info[i]->itemIndex || lines[i]->currentText() != info[i]->text) {
            lines[i]->setCurrentIndex(info[i]->itemIndex);
            lines[i]->setEditText(info[i]->text);
            lines[i]->lineEdit()->home(false);
        }
        lines[i]->setEnabled(info[i]->enabled);
    }
    Panel_HelpMess->setText(m_session.guidance());
}

void TForm_Main::handle(const std::function<void()> &action)
{
    // A box raised inside a handler can let a second event in (a click queued behind it).
    if (m_writing)
        return;
    m_writing = true;
    readControls();
    ErrorGuard::run(action);
    writeControls();
    m_writing = false;
}

void TForm_Main::applyFocus(Focus focus)
{
    QWidget *target = nullptr;
    switch (focus) {
    case Focus::Stay: return;
    case Focus::Edit_Zip: target = Edit_Zip; break;
    case Focus::Edit_G1: target = Edit_G1; break;
    case Focus::Edit_MyZip: target = Edit_MyZip; break;
    }
    target->setFocus(Qt::OtherFocusReason);
    // An inactive window gets its focus-in only when activated; the guidance belongs to the
    // field from now on.
    if (!isActiveWindow())
        fieldEntered(target->objectName());
}

// ---------------------------------------------------------------------------------------------
// Start and end

void TForm_Main::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    if (QScreen *s = screen())
        placeOnScreen(s->availableGeometry());
    // A window the display never exposes (mapped on another workspace) still gets its start.
    QTimer::singleShot(kStartAfterShowMs, this, &TForm_Main::afterFirstPaint);
}

void TForm_Main::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    if (m_painted)
        return;
    m_painted = true;
    emit firstPainted();
    // Queued, so the first picture reaches the screen before the print service is asked
    // anything (it may be slow to answer), and a box of the start sequence stands over the
    // window rather than over nothing.
    QMetaObject::invokeMethod(this, &TForm_Main::afterFirstPaint, Qt::QueuedConnection);
}

void TForm_Main::afterFirstPaint()
{
    if (m_session.started())
        return;
    placeAgainOnceFramed();
    positionDialog();
    FormShow();
}

void TForm_Main::placeOnScreen(const QRect &available)
{
    // The frame is known only once the window system has framed the window; before that, room
    // is kept for a title bar.
    QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    if (frame.isNull())
        frame = QMargins(4, 32, 4, 4);
    placeOnScreen(available, frame);
}

void TForm_Main::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    placeAgainOnceFramed();
}

void TForm_Main::placeAgainOnceFramed()
{
    // Framing moves the window: that is when the real frame is first known. Placed again once,
    // and only when it differs from the frame placed for, so a move by the user is left alone.
    if (m_framePlaced || !m_shown || !windowHandle())
        return;
    const QMargins frame = windowHandle()->frameMargins();
    if (frame.isNull())
        return;
    m_framePlaced = true;
    if (frame == m_placedFrame)
        return;
    if (QScreen *s = screen())
        placeOnScreen(s->availableGeometry(), frame);
}

void TForm_Main::placeOnScreen(const QRect &available, const QMargins &frame)
{
    m_placedFrame = frame;
    const int roomWidth = available.width() - frame.left() - frame.right();
    const int roomHeight = available.height() - frame.top() - frame.bottom();
    const int bar = m_scroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_scroll);
    int w = kClientWidth;
    int h = kClientHeight;
    // A bar in one direction takes room from the other.
    const bool tall = h > roomHeight;
    const bool wide = w > roomWidth;
    if (tall)
        w += bar;
    if (wide)
        h += bar;
    w = std::max(1, std::min(w, roomWidth));
    h = std::max(1, std::min(h, roomHeight));
    setFixedSize(w, h);
    const QSize outer(w + frame.left() + frame.right(), h + frame.top() + frame.bottom());
    const QPoint centred = available.center() - QPoint(outer.width() / 2, outer.height() / 2);
    // The title bar stays on the screen even where nothing else fits.
    move(std::max(centred.x(), available.left()), std::max(centred.y(), available.top()));
}

void TForm_Main::FormShow()
{
    if (m_session.started())
        return;
    setWindowTitle(MainSession::windowCaption());
    // The current directory as its bytes name it: a Shift_JIS folder name must reach that folder.
    const QString dir = m_startDir.isEmpty() ? currentDirectoryName() : m_startDir;
    Focus focus = Focus::Stay;
    handle([&] { focus = m_session.FormShow(dir); });
    applyFocus(focus);
    emit startSequenceDone();
}

void TForm_Main::FormDestroy()
{
    if (!m_session.started() || m_session.settingsWritten())
        return;
    // A close from outside (a signal) can come while a handler waits in a box: the record is
    // then ahead of the controls (the start sequence fills them only when it has run).
    if (!m_writing)
        readControls();
    m_session.FormDestroy();
}

void TForm_Main::saveSettingsNow()
{
    if (!m_session.started() || m_session.settingsWritten())
        return;
    if (!m_writing)
        readControls();
    m_session.saveSettings();
}

void TForm_Main::closeEvent(QCloseEvent *event)
{
    FormDestroy();
    event->accept();
}

// ---------------------------------------------------------------------------------------------
// Handlers

void TForm_Main::SpeedButton_F2Click()
{
    Focus focus = Focus::Stay;
    bool close = false;
    handle([&] { close = m_session.SpeedButton_F2Click(focus); });
    if (close)
        QWidget::close();
    else
        applyFocus(focus);
}

void TForm_Main::SpeedButton_F11Click()
{
    Focus focus = Focus::Stay;
    handle([&] { focus = m_session.SpeedButton_F11Click(); });
    if (auto *note = StatusBar1->findChild<QLabel *>(u"StatusBar1_Printed"_s))
        note->setText(m_session.printedNote());
    applyFocus(focus);
}

void TForm_Main::BitBtn_1Click()
{
    Focus focus = Focus::Stay;
    handle([&] {
        if (!m_reflow)
            m_reflow = std::make_unique<MemoReflowMetrics>();
        focus = m_session.BitBtn_1Click(m_reflow->reflowMetrics());
    });
    applyFocus(focus);
}

void TForm_Main::BitBtn_CLSClick()
{
    handle([&] { m_session.BitBtn_CLSClick(); });
}

void TForm_Main::BitBtn_MemoCLSClick()
{
    handle([&] { m_session.BitBtn_MemoCLSClick(); });
}

void TForm_Main::BitBtn_MyClick()
{
    Focus focus = Focus::Stay;
    handle([&] { focus = m_session.BitBtn_MyClick(); });
    applyFocus(focus);
}

void TForm_Main::PageControl_MyChange(int tab)
{
    handle([&] { m_session.PageControl_MyChange(tab); });
}

void TForm_Main::ComboBox_SELChange(int feed)
{
    handle([&] { m_session.ComboBox_SELChange(feed); });
}

void TForm_Main::BitBtn_PrnSetClick()
{
    handle([&] {
        if (m_setupDialog)
            m_session.BitBtn_PrnSetClick(*m_setupDialog);
    });
}

void TForm_Main::BitBtn_PrnSet2Click()
{
    // How the dialog was closed does not matter: a store has already changed the record.
    handle([&] { m_session.BitBtn_PrnSet2Click(*positionDialog()); });
}

void TForm_Main::CheckBox_MyClick()
{
    handle([&] {
        const QColor base = CheckBox_My->isChecked() ? QApplication::palette().color(QPalette::Base) : kGrey;
        for (EntryEdit *edit : {Edit_MyZip, Edit_MyADD1, Edit_MyADD2, Edit_My, Edit_MyTEL}) {
            QPalette p = edit->palette();
            p.setColor(QPalette::Base, base);
            edit->setPalette(p);
        }
    });
}

void TForm_Main::CheckBox_tClick(int box)
{
    handle([&] {
        const bool checked = m_session.shipment().*TShipment::timeSlots()[size_t(box - 1)];
        MainSession::CheckBox_tClick(m_session.shipment(), box, checked);
    });
}

void TForm_Main::BitBtn_SendMailClick()
{
    handle([] { SupportLinks::BitBtn_SendMailClick(); });
}

void TForm_Main::BitBtn_WebHelpClick()
{
    handle([] { SupportLinks::BitBtn_WebHelpClick(); });
}

void TForm_Main::Memo1Change()
{
    QPalette p = Memo1->palette();
    p.setColor(QPalette::Base, Memo1->document()->isEmpty() ? kSilver : QApplication::palette().color(QPalette::Base));
    Memo1->setPalette(p);
}

// ---------------------------------------------------------------------------------------------
// Keyboard

void TForm_Main::fieldEntered(const QString &name)
{
    const FieldRule *rule = FieldRules::find(name);
    if (!rule)
        return;
    if (name == u"Edit_Add1"_s || name == u"Edit_Add2"_s) {
        TShipment &s = m_session.shipment();
        s.Edit_Add1 = Edit_Add1->text();
        s.Edit_Warning();
        Label_Warning->setText(s.Label_Warning);
    }
    if (!rule->guidance.isEmpty()) {
        showGuidance(rule->guidance);
    }
    InputModeSwitch::entered(rule->inputMode);
}

void TForm_Main::showGuidance(const QString &text)
{
    m_session.setGuidance(text);
    Panel_HelpMess->setText(text);
}

void TForm_Main::moveFocus(const QString &from, int step)
{
    const QString to = FieldRules::neighbour(from, step, [this](const QString &name) {
        QWidget *w = control(name);
        return w && w->isVisible() && w->isEnabled();
    });
    if (!to.isEmpty())
        control(to)->setFocus(Qt::OtherFocusReason);
}

bool TForm_Main::keyAction(const QString &name, QKeyEvent *event)
{
    const FieldRule *rule = FieldRules::find(name);
    if (!rule || !rule->keys)
        return false;
    switch (event->key()) {
    case Qt::Key_F2:
        SpeedButton_F2Click();
        return true;
    case Qt::Key_F11:
        SpeedButton_F11Click();
        return true;
    case Qt::Key_Up:
        if (rule->upMoves)
            moveFocus(name, -1);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Never typed: no beep, no character.
        if (rule->enterMoves)
            moveFocus(name, +1);
        return true;
    default:
        break;
    }
    // Tab and Shift+Tab arrive with a tab as their text: they move the focus in every field,
    // the filtered ones included.
    if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab)
        return false;
    if (rule->digitsOnly) {
        // Shortcuts (copy, cut, paste, undo) arrive as control characters and are refused too.
        if ((event->modifiers() & Qt::ControlModifier) && event->key() >= Qt::Key_A && event->key() <= Qt::Key_Z)
            return true;
        const QString typed = event->text();
        if (!typed.isEmpty() && event->key() != Qt::Key_Delete && !FieldRules::passesDigitFilter(typed))
            return true;
    }
    return false;
}

bool TForm_Main::eventFilter(QObject *watched, QEvent *event)
{
    auto *w = qobject_cast<QWidget *>(watched);
    if (!w)
        return false;
    // The date picker's inner edit speaks for the picker.
    const QString name = w->parentWidget() == DateTimePicker_1 ? DateTimePicker_1->objectName() : w->objectName();
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (functionKey(key) || printOrExitAnywhere(key))
            return true;
        // The date editor steps through year, month and day on Tab; one Tab leaves it, as it
        // leaves every other control.
        const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        if (tab && name == DateTimePicker_1->objectName()
            && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
            focusNextPrevChild(key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier));
            return true;
        }
        return keyAction(name, key);
    }
    if (event->type() == QEvent::FocusIn) {
        // Enter and Up move the focus without the scroll area's help.
        m_scroll->ensureWidgetVisible(name == DateTimePicker_1->objectName() ? DateTimePicker_1 : w);
        fieldEntered(name);
    }
    return false;
}

bool TForm_Main::printOrExitAnywhere(QKeyEvent *event)
{
    // Ticking the time slot is often the last step before printing: in the extended mode F11
    // and F2 are heard from every control, buttons and boxes included.
    if (!m_session.extended() || event->modifiers() != Qt::NoModifier)
        return false;
    if (event->key() == Qt::Key_F11)
        SpeedButton_F11Click();
    else if (event->key() == Qt::Key_F2)
        SpeedButton_F2Click();
    else
        return false;
    return true;
}

void TForm_Main::keyPressEvent(QKeyEvent *event)
{
    if (functionKey(event) || printOrExitAnywhere(event))
        return;
    QWidget *focused = QApplication::focusWidget();
    if (focused && focused != this) {
        QWidget::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_F2: SpeedButton_F2Click(); return;
    case Qt::Key_F11: SpeedButton_F11Click(); return;
    case Qt::Key_Up: moveFocus({}, -1); return;
    case Qt::Key_Return:
    case Qt::Key_Enter: moveFocus({}, +1); return;
    default: QWidget::keyPressEvent(event);
    }
}

} // namespace mivo
