/*
 * Holds the single hook table; a reset puts its entries back to null.
 */
#include "client/field/form_panel_hooks.h"

FormPanelHooks s_formPanelHooks;

void resetFormPanelHooks() { s_formPanelHooks = FormPanelHooks{}; }
