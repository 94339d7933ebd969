#pragma once

#include "ReportFormDelegate.h"
#include "ReportOption.h"
#include "UITableViewController.h"
#include "UIWeakDelegate.h"

// The family of the report form's value pickers: a list of fixed options; a
// tap on one writes its text and code into one row of the form and goes
// back to the form. The members differ in their title, their options, the
// form row they write and whether each option shows its weather icon.
// No option is marked as the one the form holds now.
class ReportOptionsTableViewController : public UITableViewController
{
    Q_OBJECT
public:
    struct Choice
    {
        const char *key; // localized for the shown text
        const char *code;
    };
    struct Member
    {
        const char *titleKey;
        QList<Choice> choices;
        int formRow;
        bool icons; // the option's code names its "w%d" picture
    };

    ReportFormDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(ReportFormDelegate *delegate) { m_delegate.set(delegate); }
    // The options in display order (built when the view loads).
    ReportOptions tableData() const { return m_tableData; }
    void setTableData(const ReportOptions &options) { m_tableData = options; }
    // The form row this picker writes.
    int formRow() const { return m_member.formRow; }

    void viewDidLoad() override;
    int tableViewNumberOfRowsInSection(UITableView *tableView, int section) override;
    UITableViewCell *tableViewCellForRowAtIndexPath(
        UITableView *tableView, const NSIndexPath &indexPath) override;
    void tableViewDidSelectRowAtIndexPath(
        UITableView *tableView, const NSIndexPath &indexPath) override;

protected:
    // The table's background is clear and the title the member's.
    ReportOptionsTableViewController(UITableViewStyle style, Member member, QObject *parent);

private:
    Member m_member;
    UIWeakDelegate<ReportFormDelegate> m_delegate;
    ReportOptions m_tableData;
};
