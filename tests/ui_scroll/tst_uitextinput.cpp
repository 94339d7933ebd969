/*
 * Sends key presses, taps and a mouse click to text fields and text views, and checks what their
 * delegates, the first responder and the keyboard notifier make of them. The delegates here log
 * calls as strings and answer from flags, so a test sets the answers, sends input to the Qt editor
 * inside the control and compares the log as a list, order included. The first responder, clock
 * and scheduler are shared by all tests, which is why init() resets them before each run. A
 * keyboard hide is reported only once PlatformClock::advance(0) has run, so tests call that before
 * looking for it.
 */
#include "PlatformClock.h"
#include "PlatformScheduler.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UIKeyboard.h"
#include "UIScrollView.h"
#include "UITextField.h"
#include "UITextView.h"
#include "UIWindow.h"

#include <QGraphicsProxyWidget>
#include <QGraphicsView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// Every delegate call as "call:tag", and the answers to give.
class FieldDelegate : public UITextFieldDelegate
{
public:
    QStringList calls;
    // The answers start as yes, so a test that leaves them alone sees the plain path. They are
    // read at each call, so a test can flip one between two steps.
    bool allowChange = true;
    bool allowBegin = true;
    bool allowEnd = true;
    // Overwritten by each change question: after several keys this and the two members below
    // describe the last key alone.
    NSRange lastRange;
    QString lastReplacement;
    // Read from the field while the question is being asked, which shows that the question comes
    // before the edit: typing "c" after "ab" must leave "ab" here.
    QString textWhenAsked;
    std::function<void(UITextField *)> onReturn;

    // The tag lets two fields share one log. A field whose tag was never set logs as 0, as in
    // "change:0".
    static QString tag(UITextField *f) { return QString::number(f->tag()); }
    bool textFieldShouldBeginEditing(UITextField *f) override
    {
        calls << "should-begin:" + tag(f);
        return allowBegin;
    }
    void textFieldDidBeginEditing(UITextField *f) override { calls << "begin:" + tag(f); }
    bool textFieldShouldEndEditing(UITextField *f) override
    {
        calls << "should-end:" + tag(f);
        return allowEnd;
    }
    void textFieldDidEndEditing(UITextField *f) override { calls << "end:" + tag(f); }
    bool textFieldShouldChangeCharactersInRangeReplacementString(
        UITextField *f, NSRange range, const QString &s) override
    {
        // Logged whatever the answer, so a refused edit still leaves its "change" entry.
        calls << "change:" + tag(f);
        lastRange = range;
        lastReplacement = s;
        textWhenAsked = f->text();
        return allowChange;
    }
    bool textFieldShouldReturn(UITextField *f) override
    {
        // Logged before onReturn runs, so "return:1" stands ahead of the "end:1" and "begin:2"
        // that the handler itself causes.
        calls << "return:" + tag(f);
        if (onReturn)
            onReturn(f);
        return true;
    }
    // The calls other than the should-begin/should-end questions.
    QStringList events() const
    {
        // Goes by the prefix "should-". The change question is logged as "change:" and therefore
        // stays in the result.
        QStringList out;
        for (const QString &c : calls)
            if (!c.startsWith(QLatin1String("should-")))
                out << c;
        return out;
    }
};

// Two fields one above the other in a window, tagged 1 and 2, with one
// delegate.
struct TwoFields
{
    // Members are destroyed in reverse order, so the delegate goes before the window that holds
    // the fields. The fields must cope with losing it; fieldDestroyedWhileEditing checks that.
    UIWindow window;
    UITextField *first = new UITextField(QRectF(10, 100, 200, 30));
    UITextField *second = new UITextField(QRectF(10, 140, 200, 30));
    FieldDelegate delegate;

    TwoFields()
    {
        first->setTag(1);
        second->setTag(2);
        window.addSubview(first);
        window.addSubview(second);
        first->setDelegate(&delegate);
        second->setDelegate(&delegate);
    }
};

// Entries carry no tag, so one instance serves one text view. It overrides no begin or end
// question, so its log holds just notices and the change question.
class ViewDelegate : public UITextViewDelegate
{
public:
    QStringList calls;
    bool allowChange = true;
    NSRange lastRange;
    QString lastReplacement;
    void textViewDidBeginEditing(UITextView *) override { calls << "begin"; }
    void textViewDidEndEditing(UITextView *) override { calls << "end"; }
    bool textViewShouldChangeTextInRangeReplacementText(
        UITextView *, NSRange range, const QString &s) override
    {
        calls << "change";
        lastRange = range;
        lastReplacement = s;
        return allowChange;
    }
    // The text is part of the entry, so the log also proves that the notice comes after the edit
    // was applied. A refused edit leaves "change" with no "did-change" behind it.
    void textViewDidChange(UITextView *v) override { calls << "did-change:" + v->text(); }
};

// What the keyboard notifier said, in order.
struct KeyboardLog
{
    QStringList events;
    // The lambdas capture this and are connected without a context object, so nothing cuts them
    // when the log dies. The destructor must do so, or the shared notifier would call into a
    // destroyed log.
    QList<QMetaObject::Connection> connections;
    // Records from here on only. A log made before editing begins sees "will-show"; one made while
    // the keyboard is up does not.
    KeyboardLog()
    {
        UIKeyboard *k = UIKeyboard::instance();
        connections << QObject::connect(
            k, &UIKeyboard::keyboardWillShow, [this](const QRectF &) { events << "will-show"; });
        connections << QObject::connect(
            k, &UIKeyboard::keyboardWillHide, [this](const QRectF &) { events << "will-hide"; });
    }
    ~KeyboardLog()
    {
        for (const auto &c : connections)
            QObject::disconnect(c);
    }
};

// Finds at least one clearly red pixel. The limits on green and blue matter as much as the one on
// red: white has full red too, and fails on the other two.
bool hasRed(const QImage &img, const QRect &area)
{
    // QRect's bottom() and right() are the last row and column inside it, hence <=. A top of 140
    // with a height of 40 scans rows 140 to 179.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = img.pixelColor(x, y);
            if (c.red() > 150 && c.green() < 90 && c.blue() < 90)
                return true;
        }
    return false;
}

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data fills the table for the test of
// the same name, which then runs once for each row, with init() before each of them.
class TstUITextInput : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { PlatformClock::useVirtualTime(1'700'000'000); }
    // Pending work is dropped first, then editing is ended, then the clock is pumped without
    // moving the time. The pump lets a keyboard hide caused by ending the editing happen now, so
    // it can't turn up in the next test's KeyboardLog.
    void init()
    {
        PlatformScheduler::clear();
        UIKeyboard::setFirstResponder(nullptr);
        PlatformClock::advance(0);
    }

    void fieldMovesAndClipsWithScrollContent();
    void shouldChangeDecidesEachEdit_data();
    void shouldChangeDecidesEachEdit();
    void textFromCodeIsNoEdit();
    void returnMovesAlongTheFields();
    void editingBeginsAtATap();
    void editingBeginsAtANativePress();
    void delegateCanRefuse();
    void traitsBecomeInputHints_data();
    void traitsBecomeInputHints();
    void fieldDestroyedWhileEditing();
    void textViewEdits();
};

// Follows the embedded line edit in two ways: its proxy's scene rectangle gives the position, and
// the rendered picture shows the clipping, which the rectangle can't tell.
void TstUITextInput::fieldMovesAndClipsWithScrollContent()
{
    UIWindow window;
    window.setBackgroundColor(UIColor::whiteColor());
    auto *scroll = new UIScrollView(QRectF(0, 100, 320, 200));
    scroll->setContentSize(QSizeF(320, 600));
    window.addSubview(scroll);
    auto *field = new UITextField(QRectF(20, 40, 200, 40));
    // Large bold capitals leave broad areas of full colour for hasRed() to find.
    field->setFont(UIFont::boldSystemFontOfSize(30));
    field->setTextColor(UIColor::redColor());
    field->setText(QStringLiteral("MMMMMM"));
    scroll->addSubview(field);

    QGraphicsProxyWidget *proxy = field->lineEdit()->graphicsProxyWidget();
    QVERIFY(proxy);
    QCOMPARE(proxy->parentItem(), field);
    // With no scrolling the top is the scroll view's 100 plus the field's 40.
    const QRectF before = proxy->sceneBoundingRect();
    QCOMPARE(before.top(), 140.0);
    QVERIFY(hasRed(window.renderWindowImage(), QRect(20, 140, 200, 40)));

    // The field now spans 110 to 150 in the window. The point at 120 lay above it before the
    // scroll, so the hit test fails if it still works with the old place.
    scroll->setContentOffset(QPointF(0, 30));
    QCOMPARE(proxy->sceneBoundingRect(), before.translated(0, -30));
    QCOMPARE(window.hitTestWithEvent(QPointF(100, 120)), field);

    // Scrolled up past the scroll view's top: the part above it is cut off.
    scroll->setContentOffset(QPointF(0, 60));
    const QImage img = window.renderWindowImage();
    // At offset 60 the field spans 80 to 120, while the scroll view starts at 100. Rows 60 to 98
    // must hold no red, and rows 100 to 119, the lower half of the field, must still show the
    // letters.
    QVERIFY(!hasRed(img, QRect(0, 60, 320, 39)));
    QVERIFY(hasRed(img, QRect(20, 100, 200, 20)));
    QCOMPARE(field->text(), QStringLiteral("MMMMMM"));
}

// Location and length count in the text before the edit. Backspace in "abc" with the cursor at 2
// takes out the "b": location 1, length 1, an empty replacement and "ac" as the result.
void TstUITextInput::shouldChangeDecidesEachEdit_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("cursor"); // -1: everything selected
    QTest::addColumn<int>("key"); // a Qt key; 0: type the letter of `typed`
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("allow");
    QTest::addColumn<int>("location");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<QString>("result");
    QTest::newRow("typing at the end") << "ab" << 2 << 0 << "c" << true << 2 << 0 << "c"
                                       << "abc";
    QTest::newRow("typing refused") << "ab" << 2 << 0 << "c" << false << 2 << 0 << "c"
                                    << "ab";
    // From "aa" and "aaa" alone one can't tell where the letter went in; 0, 1 and 2 would all fit.
    // The row demands 1, the cursor's place.
    QTest::newRow("a letter beside the same letter")
        << "aa" << 1 << 0 << "a" << true << 1 << 0 << "a"
        << "aaa";
    QTest::newRow("backspace in the middle")
        << "abc" << 2 << int(Qt::Key_Backspace) << "" << true << 1 << 1 << ""
        << "ac";
    QTest::newRow("backspace refused")
        << "abc" << 2 << int(Qt::Key_Backspace) << "" << false << 1 << 1 << ""
        << "abc";
    // The range starts at the cursor here, where for backspace it starts one before it.
    QTest::newRow("forward delete")
        << "abc" << 0 << int(Qt::Key_Delete) << "" << true << 0 << 1 << ""
        << "bc";
    // One question covers both the removal and the insertion: five letters from 0, replaced by
    // "x".
    QTest::newRow("typing over a selection") << "hello" << -1 << 0 << "x" << true << 0 << 5 << "x"
                                             << "x";
    QTest::newRow("typing over a selection, refused")
        << "hello" << -1 << 0 << "x" << false << 0 << 5 << "x"
        << "hello";
}

void TstUITextInput::shouldChangeDecidesEachEdit()
{
    QFETCH(QString, start);
    QFETCH(int, cursor);
    QFETCH(int, key);
    QFETCH(QString, typed);
    QFETCH(bool, allow);
    QFETCH(int, location);
    QFETCH(int, length);
    QFETCH(QString, replacement);
    QFETCH(QString, result);
    UIWindow window;
    auto *field = new UITextField(QRectF(10, 100, 200, 30));
    window.addSubview(field);
    FieldDelegate delegate;
    delegate.allowChange = allow;
    field->setDelegate(&delegate);
    field->setText(start);
    QVERIFY(field->becomeFirstResponder());
    QLineEdit *edit = field->lineEdit();
    // Placed after editing has begun, so whatever the focus does to cursor or selection can't
    // change the row's starting point.
    if (cursor < 0)
        edit->selectAll();
    else
        edit->setCursorPosition(cursor);
    // Drops the entries made by becomeFirstResponder(), so the exact comparison below proves that
    // one key asks one question.
    delegate.calls.clear();

    if (key == 0)
        QTest::keyClicks(edit, typed);
    else
        QTest::keyClick(edit, Qt::Key(key));
    QCOMPARE(delegate.calls, QStringList { "change:0" });
    QCOMPARE(delegate.lastRange, NSMakeRange(location, length));
    QCOMPARE(delegate.lastReplacement, replacement);
    QCOMPARE(delegate.textWhenAsked, start); // the text of before the edit
    QCOMPARE(field->text(), result);
    // The Qt editor is read as well as the field, since a refused key must leave no trace in
    // either.
    QCOMPARE(edit->text(), result);
    // The next edit is measured from what was kept.
    QTest::keyClicks(edit, QStringLiteral("z"));
    // In the row "typing refused" this must be "ab". A refused "c" still remembered somewhere
    // would show up here as "abc".
    QCOMPARE(delegate.textWhenAsked, result);
}

// The delegate refuses changes, so if setText() went through the question, the log would show it
// and the old text could survive.
void TstUITextInput::textFromCodeIsNoEdit()
{
    UIWindow window;
    auto *field = new UITextField(QRectF(10, 100, 200, 30));
    window.addSubview(field);
    FieldDelegate delegate;
    delegate.allowChange = false;
    field->setDelegate(&delegate);
    field->setText(QStringLiteral("Nome"));
    QVERIFY(field->becomeFirstResponder());
    field->setText(QString());
    QCOMPARE(field->text(), QString());
    // The parentheses around the list are needed: without them the preprocessor takes the comma
    // inside the braces as one between macro arguments.
    QCOMPARE(delegate.calls, (QStringList { "should-begin:0", "begin:0" }));
    // An edit after it is measured from the text set by code.
    delegate.allowChange = true;
    QTest::keyClicks(field->lineEdit(), QStringLiteral("M"));
    // The field was emptied by code, so the letter goes in at 0. Measured from the old "Nome" the
    // location would be 4.
    QCOMPARE(delegate.lastRange, NSMakeRange(0, 0));
    QCOMPARE(field->text(), QStringLiteral("M"));
}

void TstUITextInput::returnMovesAlongTheFields()
{
    // Return on field 1 moves to field 2; Return on field 2 ends editing.
    TwoFields fields;
    UITextField *first = fields.first;
    UITextField *second = fields.second;
    FieldDelegate &delegate = fields.delegate;
    // Runs inside the key press, so the first responder changes while the field that got Return is
    // still handling the key.
    delegate.onReturn = [&](UITextField *f) {
        if (f == first)
            second->becomeFirstResponder();
        else
            f->resignFirstResponder();
    };
    KeyboardLog keyboard;

    QVERIFY(first->becomeFirstResponder());
    QVERIFY(UIKeyboard::isVisible());
    QTest::keyClick(first->lineEdit(), Qt::Key_Return);
    QVERIFY(second->isFirstResponder());
    QVERIFY(!first->isFirstResponder());
    // If moving from field 1 to field 2 had left a hide waiting, it would fall due here and take
    // the keyboard down.
    PlatformClock::advance(0);
    QVERIFY(UIKeyboard::isVisible()); // moving along keeps it up
    // The keypad's Enter must count as Return.
    QTest::keyClick(second->lineEdit(), Qt::Key_Enter);
    QCOMPARE(UIKeyboard::firstResponder(), nullptr);
    QCOMPARE(delegate.events(),
        (QStringList { "begin:1", "return:1", "end:1", "begin:2", "return:2", "end:2" }));
    // Editing is already over, yet no hide has been announced: it waits for the next pump of the
    // clock. That delay is what lets a move between fields pass without a hide and a show.
    QCOMPARE(keyboard.events, QStringList { "will-show" });
    PlatformClock::advance(0);
    QCOMPARE(keyboard.events, (QStringList { "will-show", "will-hide" }));
    QVERIFY(!UIKeyboard::isVisible());

    // Without a delegate that ends it, Return ends editing only when an
    // action listens for the end on exit.
    first->setDelegate(nullptr);
    QVERIFY(first->becomeFirstResponder());
    QTest::keyClick(first->lineEdit(), Qt::Key_Return);
    QVERIFY(first->isFirstResponder());
    // The target is null and nothing in this test handles the action. Being registered for the
    // event is what must make the next Return end the editing.
    first->addTargetActionForControlEvents(
        nullptr, "noSuchAction", UIControlEventEditingDidEndOnExit);
    QTest::keyClick(first->lineEdit(), Qt::Key_Return);
    QVERIFY(!first->isFirstResponder());
}

void TstUITextInput::editingBeginsAtATap()
{
    UIWindow window;
    auto *scroll = new UIScrollView(QRectF(0, 20, 320, 400));
    scroll->setContentSize(QSizeF(320, 800));
    window.addSubview(scroll);
    auto *field = new UITextField(QRectF(10, 100, 200, 30));
    scroll->addSubview(field);
    auto *text = new UITextView(QRectF(10, 200, 300, 100));
    scroll->addSubview(text);
    FieldDelegate fieldDelegate;
    field->setDelegate(&fieldDelegate);
    ViewDelegate viewDelegate;
    text->setDelegate(&viewDelegate);

    // Inside a scroll view the inputs are still hit themselves.
    QCOMPARE(window.hitTestWithEvent(QPointF(50, 135)), field);
    QCOMPARE(window.hitTestWithEvent(QPointF(50, 250)), text);
    window.tapAtPoint(QPointF(50, 135));
    QVERIFY(field->isFirstResponder());
    window.tapAtPoint(QPointF(50, 250));
    QVERIFY(text->isFirstResponder());
    // The second tap must end the field as well as begin the text view, with no call from the test
    // in between.
    QCOMPARE(fieldDelegate.events(), (QStringList { "begin:0", "end:0" }));
    QCOMPARE(viewDelegate.calls, QStringList { "begin" });
    QVERIFY(UIKeyboard::endEditing());
    QCOMPARE(viewDelegate.calls, (QStringList { "begin", "end" }));
}

void TstUITextInput::editingBeginsAtANativePress()
{
    // The desktop path: a real mouse press on the window reaches the line
    // edit itself, whose focus begins the editing.
    UIWindow window;
    window.setBackgroundColor(UIColor::whiteColor());
    auto *field = new UITextField(QRectF(10, 100, 200, 30));
    window.addSubview(field);
    FieldDelegate delegate;
    field->setDelegate(&delegate);
    window.makeKeyAndVisible();
    QGraphicsView *host = window.hostView();
    host->activateWindow();
    // The click needs a window that is on screen, and focus goes to the line edit only in an
    // active window, so both steps come before it.
    QVERIFY(QTest::qWaitForWindowExposed(host));
    // Mouse events are sent to the viewport in its own coordinates, so the scene point in the
    // middle of the field's height is converted first.
    const QPoint at = host->mapFromScene(QPointF(60, 115));
    QTest::mouseClick(host->viewport(), Qt::LeftButton, {}, at);
    // Polls with the event loop running, since focus can arrive some events after the click. This
    // wait uses real time, not the virtual clock.
    QTRY_VERIFY(field->isFirstResponder());
    QCOMPARE(delegate.events(), QStringList { "begin:0" });
    QTest::keyClicks(field->lineEdit(), QStringLiteral("Rossi"));
    QCOMPARE(field->text(), QStringLiteral("Rossi"));
    QVERIFY(field->resignFirstResponder());
    // One change question for each of the five letters, and a single begin although the keys came
    // after the click.
    QCOMPARE(delegate.events(),
        (QStringList {
            "begin:0", "change:0", "change:0", "change:0", "change:0", "change:0", "end:0" }));
}

void TstUITextInput::delegateCanRefuse()
{
    TwoFields fields;
    UITextField *first = fields.first;
    UITextField *second = fields.second;
    FieldDelegate &delegate = fields.delegate;

    delegate.allowBegin = false;
    QVERIFY(!first->becomeFirstResponder());
    QVERIFY(!UIKeyboard::isVisible());
    delegate.allowBegin = true;
    QVERIFY(first->becomeFirstResponder());
    // A field that will not end keeps the editing from the other one.
    delegate.allowEnd = false;
    // The second field's own question would be answered yes. The refusal comes from the first
    // field, which is asked whether it will end.
    QVERIFY(!second->becomeFirstResponder());
    QVERIFY(!first->resignFirstResponder());
    QVERIFY(first->isFirstResponder());
    delegate.allowEnd = true;
    QVERIFY(second->becomeFirstResponder());
    // The refused attempts left only "should-" entries, which events() drops, so no begin or end
    // may be logged for them.
    QCOMPARE(delegate.events(), (QStringList { "begin:1", "end:1", "begin:2" }));
    // A disabled field cannot edit, and stops editing when disabled.
    second->setEnabled(false);
    QVERIFY(!second->isFirstResponder());
    QVERIFY(!second->becomeFirstResponder());
}

void TstUITextInput::traitsBecomeInputHints_data()
{
    QTest::addColumn<int>("keyboard");
    QTest::addColumn<bool>("secure");
    QTest::addColumn<int>("hints");
    QTest::addColumn<bool>("password");
    // With autocorrection off and no capitals, as the report form sets them.
    const int base = int(Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    QTest::newRow("e-mail") << int(UIKeyboardTypeEmailAddress) << false
                            << (base | int(Qt::ImhEmailCharactersOnly)) << false;
    QTest::newRow("numbers and punctuation") << int(UIKeyboardTypeNumbersAndPunctuation) << false
                                             << (base | int(Qt::ImhPreferNumbers)) << false;
    QTest::newRow("number pad") << int(UIKeyboardTypeNumberPad) << false
                                << (base | int(Qt::ImhDigitsOnly)) << false;
    // The default keyboard adds no bit of its own here; hidden text and sensitive data come from
    // the secure entry alone.
    QTest::newRow("secure") << int(UIKeyboardTypeDefault) << true
                            << (base | int(Qt::ImhHiddenText | Qt::ImhSensitiveData)) << true;
}

void TstUITextInput::traitsBecomeInputHints()
{
    QFETCH(int, keyboard);
    QFETCH(bool, secure);
    QFETCH(int, hints);
    QFETCH(bool, password);
    // The field is in no window: traits must reach the line edit without one, and editing must be
    // able to begin.
    UITextField field(QRectF(0, 0, 100, 30));
    field.setKeyboardType(UIKeyboardType(keyboard));
    field.setReturnKeyType(UIReturnKeyDone);
    field.setAutocorrectionType(UITextAutocorrectionTypeNo);
    field.setAutocapitalizationType(UITextAutocapitalizationTypeNone);
    // Set last, so the comparison also shows that the setters add up: a setter that replaced the
    // hints would lose the bits from the earlier ones.
    field.setSecureTextEntry(secure);
    QCOMPARE(int(field.lineEdit()->inputMethodHints()), hints);
    QCOMPARE(field.lineEdit()->echoMode() == QLineEdit::Password, password);
    // No row expects a hint for the return key, so it is checked by reading it back.
    QCOMPARE(field.returnKeyType(), UIReturnKeyDone);
    QCOMPARE(field.keyboardType(), UIKeyboardType(keyboard));

    // The clear button shows only while editing in that mode.
    field.setClearButtonMode(UITextFieldViewModeWhileEditing);
    QVERIFY(!field.lineEdit()->isClearButtonEnabled());
    QVERIFY(field.becomeFirstResponder());
    QVERIFY(field.lineEdit()->isClearButtonEnabled());
    QVERIFY(field.resignFirstResponder());
    QVERIFY(!field.lineEdit()->isClearButtonEnabled());
}

void TstUITextInput::fieldDestroyedWhileEditing()
{
    UIWindow window;
    KeyboardLog keyboard;
    // Held by pointer so that it can be destroyed in mid-editing, before the field.
    auto delegate = std::make_unique<FieldDelegate>();
    auto *field = new UITextField(QRectF(10, 100, 200, 30));
    window.addSubview(field);
    field->setDelegate(delegate.get());
    QVERIFY(field->becomeFirstResponder());
    // Its screen's controller goes first, then the field itself.
    delegate.reset();
    // Nobody called setDelegate(nullptr): the field must notice by itself. The key after it then
    // goes through with no one to ask.
    QCOMPARE(field->delegate(), nullptr);
    QTest::keyClicks(field->lineEdit(), QStringLiteral("x"));
    QCOMPARE(field->text(), QStringLiteral("x"));
    // Attached after editing began, so its log is empty until the delete. A "should-end" or "end"
    // from the dying field would be seen.
    FieldDelegate later;
    field->setDelegate(&later);
    // Deleted while it is first responder and still in the window, with no resign before it.
    delete field;
    QVERIFY(later.calls.isEmpty()); // nothing is told by a field being destroyed
    QCOMPARE(UIKeyboard::firstResponder(), nullptr);
    PlatformClock::advance(0);
    QCOMPARE(keyboard.events, (QStringList { "will-show", "will-hide" }));
}

void TstUITextInput::textViewEdits()
{
    UIWindow window;
    auto *view = new UITextView(QRectF(10, 100, 300, 120));
    window.addSubview(view);
    ViewDelegate delegate;
    view->setDelegate(&delegate);
    view->setText(QStringLiteral("Testo"));
    QVERIFY(delegate.calls.isEmpty());
    QVERIFY(view->becomeFirstResponder());
    QPlainTextEdit *edit = view->textEdit();
    // "Testo" has five letters, so with the cursor at the end the next edit must report location
    // 5, length 0.
    edit->moveCursor(QTextCursor::End);

    // In a text view Return is an ordinary edit, put to the delegate with "\n" as the replacement.
    // In a field it is a call of its own.
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(delegate.lastRange, NSMakeRange(5, 0));
    QCOMPARE(delegate.lastReplacement, QStringLiteral("\n"));
    QCOMPARE(view->text(), QStringLiteral("Testo\n"));

    delegate.allowChange = false;
    QTest::keyClicks(edit, QStringLiteral("x"));
    QCOMPARE(view->text(), QStringLiteral("Testo\n"));
    delegate.allowChange = true;
    QTest::keyClicks(edit, QStringLiteral("y"));
    QCOMPARE(view->text(), QStringLiteral("Testo\ny"));
    // Return gives a question and a notice, the refused "x" a question alone, and "y" both again.
    QCOMPARE(delegate.calls,
        (QStringList {
            "begin", "change", "did-change:Testo\n", "change", "change", "did-change:Testo\ny" }));

    // From a text view to a text field and out: the keyboard stays up
    // between them.
    auto *field = new UITextField(QRectF(10, 300, 200, 30));
    window.addSubview(field);
    // Made while the keyboard is already up, so an empty log after the move means neither a hide
    // nor a second show.
    KeyboardLog keyboard;
    QVERIFY(field->becomeFirstResponder());
    QCOMPARE(delegate.calls.last(), QStringLiteral("end"));
    PlatformClock::advance(0);
    QVERIFY(keyboard.events.isEmpty());
    view->setEditable(false);
    QVERIFY(!view->becomeFirstResponder());
    // The failed attempt on the text view must have left the field editing, so there is still
    // something to end and one hide to announce.
    QVERIFY(UIKeyboard::endEditing());
    PlatformClock::advance(0);
    QCOMPARE(keyboard.events, QStringList { "will-hide" });
}

// The Q_OBJECT class is defined in this source file, so its generated .moc has to be included
// after it.
QTEST_MAIN(TstUITextInput)
#include "tst_uitextinput.moc"
