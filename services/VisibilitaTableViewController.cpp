/*
 * Gives the shared picker its visibility grades through the static member(), called before the
 * base part exists.
 */
#include "VisibilitaTableViewController.h"

VisibilitaTableViewController::VisibilitaTableViewController(
    UITableViewStyle style, QObject *parent)
    : ReportOptionsTableViewController(style, member(), parent)
{ }

ReportOptionsTableViewController::Member VisibilitaTableViewController::member()
{
    // Each code equals its option's position counted from 0: "discreta", the fifth, sends "4".
    return { "visibilita",
        {
            { "NonSpecificata", "0" },
            { "pessima", "1" },
            { "scarsa", "2" },
            { "foschia", "3" },
            { "discreta", "4" },
            { "buona", "5" },
        },
        8, false };
}
