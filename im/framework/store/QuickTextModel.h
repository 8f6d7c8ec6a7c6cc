#pragma once
// The quick texts ("QuickTextTable1"): canned chat texts keyed by the hash
// of their text; and their model (UI thread only, no lock).

#include "Qel/Base/Collection/ArrayList.h"
#include "mvc/IMModel.h"
#include "store/StoreDatabase.h"

class QuickTextDatabase : public StoreDatabase {
public:
    explicit QuickTextDatabase(const char* location);
    Qel::Base::Collection::ArrayList* GetAllTexts();
    Qel::Base::String* GetTextById(int id);
    bool FindTextById(int id);
    // Quick texts match on (id, text): a text whose hash is taken by another
    // text is stored beside it.
    bool FindText(const Qel::Base::String& text);
    bool AddNewText(Qel::Base::String& text);
    bool DeleteTextById(int id);
    bool DeleteText(const Qel::Base::String& text);
    bool DeleteAllTexts() { return DeleteAll(); }
    bool DeleteAll();
    bool DeleteDatabase() { return DeleteAll(); }
};

class QuickTextModel : public IMModel {
public:
    static QuickTextModel* GetInstance();
    static void DestroyInstance();
    ~QuickTextModel() override;

    Qel::Base::String getModelName() override { return Qel::Base::String("QuickTextModel"); }
    Qel::Base::Collection::ArrayList* GetAllTexts();
    Qel::Base::String* GetTextById(int id);
    bool FindTextById(int id);
    bool AddNewText(Qel::Base::String& text);
    bool DeleteTextById(int id);
    bool DeleteText(const Qel::Base::String& text);
    bool DeleteAllTexts();
    bool DeleteDatabase() override;

private:
    QuickTextModel();
    static QuickTextModel* quickTextModel;
    static QuickTextDatabase* quickTextDB;
};
