#pragma once

// Makes the machine register (with its menu item) and the price table (opened by the customer
// form) available by component name. Before the main window is built.
void instalaEquipamentos();
