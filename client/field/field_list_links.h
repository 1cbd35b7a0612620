#pragma once
// Fills s_fieldListServices (client/net/messages/field_list_messages.h) with the field's
// lists: chests, passage markers and floating labels. Called with installCombatServices.
void installFieldListServices();
