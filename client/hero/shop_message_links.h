#pragma once
// Fills the up-calls of the second storage list's and the personal shops' messages: the
// hero's bag and the field-object list. Called by installWorldNetServices.
void installShopMessageLinks();
