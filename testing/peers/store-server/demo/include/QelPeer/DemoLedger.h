#pragma once
// What the demo account does at the demo store: the products it buys (at
// the price less the voucher it uses, which is then used up), its wish list,
// the comments it writes, the vouchers it registers by their code, the
// card it changes to (its company, last four digits and expiry: never the
// number or the security code) and my page's two switches (push
// notification, smart recommendations). It watches the requests the demo's
// servers receive (purchases, wish list changes, comments written, changed
// and deleted, voucher registrations, card changes, the switches turned)
// and sets the replies that follow from them on every server: the
// purchased and download lists, the product pages (a bought one naming its
// order, "O-<product id>") and their purchase details, the wish list, the
// vouchers, the comment lists and each comment's detail, and the sign-in's
// answer with the switches as set. With a state file it keeps them there, written aside
// and renamed after each change and read at the next start, so a demo
// started again in the same root shows them again.
//
// The replies are made from the demo's own documents, read from its replies
// folder: each product's row from the all-products list
// (categoryProductList.xml), the lists the account starts with from the
// wish, purchased and download lists (a new account starts with none of
// them), the vouchers from the account's voucher list and those a code
// gives from the code's registration reply, the pages and comments by
// product.

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "QelPeer/StoreServer.h"

namespace QelPeer {

class DemoLedger {
public:
    // base: the address "@STORE@" stands for; stateFile: empty keeps the
    // state for the run only; newAccount: the account has bought and wished
    // nothing yet.
    DemoLedger(const std::string& repliesFolder, const std::string& base, std::string stateFile,
               bool newAccount = false);

    // Sets the replies for the state on the servers and watches their requests.
    void Attach(const std::vector<StoreServer*>& servers);
    // Takes a request in (the servers' hook).
    void Take(const std::string& function, const std::string& document);

private:
    struct Purchase {
        std::string product, date, price;   // date as year-month-day, price as paid
        std::string voucher;                // the name of the voucher used, if any
    };
    struct Comment {
        std::string product, id, rating, text;   // the text escaped as in a document
    };
    struct State {
        std::vector<Purchase> bought;        // beyond the account's first purchases, oldest first
        bool wishesKept = false;             // the wish list below, not the demo's first one
        std::vector<std::string> wished;     // newest first
        std::vector<Comment> comments;       // newest first
        int written = 0;                     // comments written so far (their ids)
        std::vector<std::string> usedVouchers;   // issued numbers
        std::vector<std::string> registered;     // voucher codes taken, in turn
        std::string card;                    // "company<TAB>last four<TAB>MM<TAB>YYYY", or empty
        // The switches as the sign-in's answer carries them ("Y"/"N", "1"/"0");
        // empty: as the demo's own answer has them.
        std::string smart, push;
    };
    std::string Read(const std::string& name) const;
    bool Change(const std::string& function, const std::string& document);
    bool Buy(const std::string& product, const std::string& price, const std::string& voucher);
    // The account's voucher of this issued number while it is unused, or null.
    const std::string* Voucher(const std::string& issued) const;
    std::vector<std::string> UnusedVouchers(const std::string& document) const;
    // The vouchers a registration code gives; none for a code the store refuses.
    std::vector<std::string> CodeVouchers(const std::string& code) const;
    bool Register(const std::string& code);
    bool ChangeCard(const std::string& document);
    // A switch's new value; false when it holds it already.
    static bool Turn(std::string& kept, const std::string& value);
    void Publish();
    void Save() const;
    void LoadState();
    void SetReply(const std::string& function, const std::string& document);
    void SetReplyFor(const std::string& function, const std::string& product, const std::string& document);
    bool HasBought(const std::string& product) const;
    std::string Page(const std::string& product) const;
    std::string PurchaseRow(const Purchase& purchase) const;
    std::string PurchaseDetail(const Purchase& purchase) const;
    std::string CommentRow(const Comment& comment) const;
    std::string CommentDetail(const std::string& row) const;

    std::string folder_, base_, stateFile_;
    std::map<std::string, std::string> rows_;   // product id: its row of the all-products list
    std::vector<std::string> firstBought_;
    std::vector<std::string> vouchers_;   // the account's voucher list and those registered
    std::string detailTemplate_;          // a purchase detail reply to make the others from
    bool newAccount_;
    std::string userId_, loginId_;
    std::mutex mutex_;
    State state_;
    std::vector<StoreServer*> servers_;
};

}  // namespace QelPeer
