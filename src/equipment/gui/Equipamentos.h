#pragma once

// Makes the machine register and the meter readings (with their menu items) and the price table
// (opened by the customer form) available by component name. Before the main window is built.
void instalaEquipamentos();
