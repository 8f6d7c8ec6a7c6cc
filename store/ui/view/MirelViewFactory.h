#pragma once
// Turns a form id into a new form and a popup id into a new popup: the one
// place that knows every screen class. It only constructs and labels the
// object (SetFormId / SetPopupId); building and loading are the view
// manager's steps. Ids outside the tables give null.

class MirelFormBase;
class MirelPopupBase;

class MirelViewFactory {
public:
    static MirelFormBase* CreateFormN(int formId);
    static MirelPopupBase* CreatePopupN(int popupId);
};
