#include "NuovaSegnalazioneTableViewController.h"

NuovaSegnalazioneTableViewController::NuovaSegnalazioneTableViewController(QObject *parent)
    : UIViewController(parent)
{ }
