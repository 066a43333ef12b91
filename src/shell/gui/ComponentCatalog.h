#pragma once

#include "data/Authorization.h"

class QWidget;

// Describes a form for the catalogue of forms and components: its object name and title, and its
// named push buttons and tool buttons in child order, under the class names the catalogue keeps
// ("TBitBtn" and "TSpeedButton"). Buttons without a name, and the ones Qt builds inside its own
// widgets, are left out: no check could find them by name.
FormDescription describeForm(const QWidget& form, bool registryForm);
