#!/usr/bin/python3
"""Writes the demo store's reply documents (replies/) and pictures (images/)
beside this script: a dozen products in three categories, free, paid and one
rented for a week or a month, with icons, screenshots and comments, the
featured and top lists, a product set, one update, a purchased list and a
wish list, the vouchers a code registers, the card companies, and the
answers to a problem report and a card change. The pictures are drawn here
(plain shapes). Run it again after changing the tables below; the files are
kept in the tree.

    make_demo_store.py
"""

import os
import struct
import zlib
from xml.sax.saxutils import escape

HERE = os.path.dirname(os.path.abspath(__file__))
REPLIES = os.path.join(HERE, "replies")
IMAGES = os.path.join(HERE, "images")

CATEGORIES = [("C-1", "Games"), ("C-2", "Tools"), ("C-3", "Lifestyle")]

# id, name, seller, category, price, rating (of 10), colour, description
PRODUCTS = [
    ("D-1", "Lantern Keeper", "Quiet Hill Games", "C-1", "0.00", 8, (231, 160, 42), "Guide the lantern through the night."),
    ("D-2", "Paper Orchard", "Fold Studio", "C-1", "1.99", 7, (94, 170, 88), "Grow a garden of folded paper trees."),
    ("D-3", "Tide Clock", "Harbour Tools", "C-2", "0.00", 9, (52, 120, 200), "High and low water for your coast."),
    ("D-4", "Stone Garden", "Moss Works", "C-3", "2.49", 6, (128, 128, 120), "Rake sand, place stones, breathe."),
    ("D-5", "Night Ferry", "Quiet Hill Games", "C-1", "0.99", 8, (60, 50, 140), "A puzzle journey across dark water."),
    ("D-6", "Pocket Ledger", "Harbour Tools", "C-2", "0.00", 7, (40, 150, 140), "Track what you spend, day by day."),
    ("D-7", "Kettle Timer", "Small Things", "C-3", "0.00", 6, (200, 70, 60), "Tea timers for every leaf."),
    ("D-8", "Word Loom", "Fold Studio", "C-1", "1.49", 9, (170, 90, 170), "Weave words from a grid of letters."),
    ("D-9", "Trail Notes", "North Paths", "C-3", "0.00", 8, (110, 150, 60), "Notes and photos along the way."),
    ("D-10", "Unit Shelf", "Harbour Tools", "C-2", "0.49", 7, (220, 120, 40), "Convert lengths, weights and more."),
    ("D-11", "Star Count", "North Paths", "C-3", "2.99", 9, (20, 30, 80), "Name the stars above you tonight."),
    ("D-12", "Bread Book", "Small Things", "C-3", "0.00", 5, (190, 150, 100), "Recipes and timers for home baking."),
]
# Rented, not bought outright: its terms (code MMWWDDHH after the "@") and
# the price of each, paired by their letter.
RENTAL = {"D-4": ("w@00010000;m@01000000", "w@0.99;m@2.49")}
BOUGHT = ["D-1", "D-3", "D-6"]   # the demo account's purchases; D-3 has an update
UPDATED = "D-3"
WISHED = ["D-2", "D-8", "D-11"]

ACCOUNT = "demo@example.com"   # the platform account of the demo device
TERMS_VERSION = "1.0"

# The demo account's vouchers: (id, name, discount rate 0-1, discount in EUR, valid from, valid to).
VOUCHERS = [("V-1", "Welcome voucher", "0", "1.00", "2026;12;01", "2027;06;30"),
            ("V-2", "Winter voucher", "0.2", "0", "2026;12;15", "2027;02;28")]
# Codes the store takes at the voucher registration, each with the voucher
# it gives (as above); any other code is refused as invalid.
VOUCHER_CODES = [("SPRING5", ("V-3", "Spring voucher", "0", "0.50", "2027;03;01", "2027;05;31"))]
# The card companies of the card entry: (name, code).
CARD_TYPES = [("Lumen Card", "LC"), ("Harbour Card", "HC")]

COMMENTS = [
    ("Ann", 8, "Lovely to use every day."),
    ("Bo", 6, "Does what it says."),
    ("Cai", 10, "The best of its kind."),
]


def png(width, height, pixel):
    rows = b"".join(b"\0" + b"".join(bytes(pixel(x, y)) for x in range(width)) for y in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")


def icon(colour, seed):
    size = 96
    light = tuple(min(255, c + 70) for c in colour)

    def pixel(x, y):
        cx, cy = x - size / 2, y - size / 2
        corner = max(abs(cx), abs(cy))
        if corner > 44:
            return (255, 255, 255)
        shape = seed % 3
        inside = (cx * cx + cy * cy < 22 * 22) if shape == 0 else \
                 (abs(cx) + abs(cy) < 26) if shape == 1 else (abs(cx) < 20 and abs(cy) < 12)
        return light if inside else colour
    return png(size, size, pixel)


def screenshot(colour, number):
    width, height = 120, 200
    light = tuple(min(255, c + 90) for c in colour)

    def pixel(x, y):
        if y < 24:
            return colour
        band = (y - 24) // 34
        if band % 2 == number % 2 and 12 < x < width - 12:
            return light
        return (245, 245, 240)
    return png(width, height, pixel)


def banner(colour):
    width, height = 480, 106
    light = tuple(min(255, c + 80) for c in colour)

    def pixel(x, y):
        # A lantern-coloured band with three light dots.
        for cx in (90, 240, 390):
            if (x - cx) ** 2 + (y - 53) ** 2 < 26 ** 2:
                return light
        return colour
    return png(width, height, pixel)


def document(function_id, name, lists, count=None, error=None):
    """A reply; with error (code, text) a refusal carrying that code."""
    total = len(lists) if count is None else count
    body = []
    if error:
        body.append('\t\t<errorString errorCode="%d">%s</errorString>' % (error[0], escape(error[1])))
    for values in lists:
        body.append('\t\t<list numValue="%d">' % len(values))
        for key, value in values:
            body.append('\t\t\t<value name="%s">%s</value>' % (key, escape(str(value))))
        body.append("\t\t</list>")
    return ('<?xml version="1.0" encoding="UTF-8"?>\n<NorwendProtocol version="0.9">\n'
            '\t<request id="%s" name="%s" numParam="0"/>\n'
            '\t<response id="%s" name="%s" returnCode="%d" startNum="1" endNum="%d" totalCount="%d" transactionId="1">\n'
            '%s\n\t</response>\n</NorwendProtocol>\n') % (function_id, name, function_id, name, 1 if error else 0,
                                                          len(lists), total, "\n".join(body))


def category_name(cid):
    return dict(CATEGORIES)[cid]


def version_of(pid):
    return "1.1.0" if pid == UPDATED else "1.0.0"


def row(p, extra=()):
    pid, name, seller, cid, price, rating, _, _ = p
    values = [("productID", pid), ("productName", name), ("productImgUrl", "@STORE@/img/icon_%s.png" % pid),
              ("sellerName", seller), ("categoryID", cid), ("categoryName", category_name(cid)),
              ("averageRating", rating), ("price", price), ("discountPrice", price), ("sellingPrice", price),
              ("reducePrice", price), ("discountFlag", "N"), ("currencyUnit", "EUR"), ("contentType", "application"),
              ("loadType", 2), ("GUID", "demo.%s" % pid.lower()), ("version", version_of(pid)),
              ("contentsSize", 2097152), ("installSize", 4194304)]
    return values + list(extra)


def detail(p):
    return document("2080", "productDetail", [detail_values(p)])


def detail_values(p):
    pid, name, seller, cid, price, rating, _, text = p
    values = row(p) + [
        ("alreadyPurchased", "N"), ("productCommentCnt", len(COMMENTS)), ("sellerID", "S-" + seller.split()[0]),
        ("productDescription", text + " A demo product of the demo store."),
        ("screenShotImgURL", "@STORE@/img/shot_%s_SHOT1_.png" % pid), ("screenShotCount", 2),
        ("categoryPath", category_name(cid)), ("contentLanguage", "eng"), ("lastUpdateDate", "2026;11;30"),
        ("createDate", "2026;06;01"), ("restrictedAge", 0), ("bundleYN", "N"), ("creditcardYN", "Y"),
        ("realContentsSize", "2.00"), ("compatibleOS", "2.0")]
    if pid in RENTAL:
        values += [("rentalTermArray", RENTAL[pid][0]), ("rentalPriceArray", RENTAL[pid][1])]
    return [(k, "2.0" if k == "contentsSize" else v) for k, v in values]   # the page shows megabytes


def voucher(issued, values):
    vid, name, rate, off, start, end = values
    return [("couponID", vid), ("couponIssuedSEQ", issued), ("couponName", name), ("discountRate", rate),
            ("currencyUnit", "EUR"), ("discountPrice", off), ("availablePeriodStartDate", start),
            ("availablePeriodEndDate", end)]


def write(name, text):
    with open(os.path.join(REPLIES, name), "w", encoding="utf-8") as f:
        f.write(text)


def main():
    os.makedirs(REPLIES, exist_ok=True)
    os.makedirs(IMAGES, exist_ok=True)
    for n, p in enumerate(PRODUCTS):
        pid, colour = p[0], p[6]
        with open(os.path.join(IMAGES, "icon_%s.png" % pid), "wb") as f:
            f.write(icon(colour, n))
        for shot in (1, 2):
            # The client asks for screenshot n by putting _SHOTn_ into the template.
            with open(os.path.join(IMAGES, "shot_%s_SHOT%d_.png" % (pid, shot)), "wb") as f:
                f.write(screenshot(colour, shot))
        write("productDetail@productID=%s.xml" % pid, detail(p))
        comments = [[("commentID", "K-%s-%d" % (pid, i)), ("averageRating", r), ("loginID", who.lower() + "@example.com"),
                     ("userID", "U-" + who), ("userName", who), ("productComment", said), ("sellerCommentYn", "N")]
                    for i, (who, r, said) in enumerate(COMMENTS, 1)]
        write("commentList@productID=%s.xml" % pid, document("2100", "commentList", comments))
        link = [("downLoadURI", "@STORE@/packages/%s.pkg" % pid), ("contentsSize", 2097152), ("productID", pid),
                ("productName", p[1]), ("orderID", "O-%s" % pid), ("successYn", "Y"), ("installSize", 4194304)]
        write("EasybuyPurchase@productID=%s.xml" % pid, document("3010", "EasybuyPurchase", [link]))
        write("download@productID=%s.xml" % pid, document("3040", "download", [link]))
    featured = [row(p) for p in PRODUCTS[:8]]
    write("featuredProductList.xml", document("2235", "featuredProductList", featured))
    top = sorted(PRODUCTS, key=lambda p: -p[5])
    write("categoryProductList.xml", document("2030", "categoryProductList", [row(p) for p in top]))
    write("freeProductList.xml", document("2034", "freeProductList", [row(p) for p in top if p[4] == "0.00"]))
    write("paidProductList.xml", document("2035", "paidProductList", [row(p) for p in top if p[4] != "0.00"]))
    write("recommendProductList.xml", document("2037", "recommendProductList", [row(p) for p in top[:6]]))
    # A product set (promotional products) of the paid ones.
    write("getProductSetList.xml", document("2238", "getProductSetList", [row(p) for p in top if p[4] != "0.00"]))
    # The demo server keeps the products whose name begins with the keyword.
    write("searchProductList^keyword=productName.xml", document("2036", "searchProductList", [row(p) for p in PRODUCTS]))
    for cid, cname in CATEGORIES:
        items = [row(p) for p in PRODUCTS if p[3] == cid]
        write("categoryProductList@categoryID=%s.xml" % cid, document("2030", "categoryProductList", items))
    categories = [[("categoryID", cid), ("categoryName", cname), ("categoryLevel", 1), ("upLevelCategoryID", ""),
                   ("subLevelCategory", 0), ("subProductCount", sum(1 for p in PRODUCTS if p[3] == cid)),
                   ("categoryImgUrl", "@STORE@/img/icon_%s.png" % next(p[0] for p in PRODUCTS if p[3] == cid)),
                   ("categoryDescription", "%s of the demo store" % cname)] for cid, cname in CATEGORIES]
    write("categoryList.xml", document("2010", "categoryList", categories))
    with open(os.path.join(IMAGES, "banner_D-1.png"), "wb") as f:
        f.write(banner(PRODUCTS[0][6]))
    banner_row = [[("bannerProductID", "D-1"), ("bannerImgURL", "@STORE@/img/banner_D-1.png"), ("bannerType", 0),
                   ("bannerTitle", "Lantern Keeper"), ("bannerPos", 0)]]
    write("promotionBannerList.xml", document("2320", "promotionBannerList", banner_row))
    by_id = {p[0]: p for p in PRODUCTS}
    installed = [[("GUID", "demo.%s" % pid.lower()), ("version", version_of(pid)), ("loadType", 2),
                  ("contentType", "application")] for pid in BOUGHT]
    write("getDownloadList.xml", document("2309", "getDownloadList", installed))
    write("getUpdatedCount.xml", document("2234", "getUpdatedCount", [[("updatedCount", 1)]]))
    bought = [row(by_id[pid], [("orderID", "O-" + pid), ("purchaseDate", "2026-12-0%d" % (i + 1)),
                               ("purchasedPrice", by_id[pid][4]), ("updateClsf", "Y" if pid == UPDATED else "N")])
              for i, pid in enumerate(BOUGHT)]
    write("purchaseListEx.xml", document("2304", "purchaseListEx", bought))
    for i, pid in enumerate(BOUGHT):
        p = by_id[pid]
        # The store's date form: year;month;day.
        paid = [("purchaseDate", "2026;12;%d" % (i + 1)), ("settlementType", "Credit card"),
                ("couponName", ""), ("normalPrice", p[4]), ("paymentAmount", p[4]),
                ("updateClsf", "Y" if pid == UPDATED else "N"), ("orderID", "O-" + pid)]
        values = [(k, v) for k, v in detail_values(p) if k != "alreadyPurchased"] + paid
        write("purchaseDetail@productID=%s.xml" % pid, document("2150", "purchaseDetail", [values]))
    write("upgradeListEx.xml", document("2302", "upgradeListEx", [bought[BOUGHT.index(UPDATED)]]))
    wished = [row(by_id[pid], [("wishListID", "W-" + pid)]) for pid in WISHED]
    write("wishList.xml", document("4090", "wishList", wished))
    write("createWishList.xml", document("4100", "createWishList", []))
    write("deleteWishList.xml", document("4110", "deleteWishList", []))
    account = [("userID", "U-DEMO"), ("cardInfo", "N"), ("emialID", ACCOUNT), ("password", ""), ("birthYear", 1990),
               ("birthMonth", "07"), ("birthDay", 14), ("realAge", 36), ("nameAuthYn", "N"), ("smartClsf", "N"),
               ("gender", 1), ("iranDebitUrl", ""), ("pushSvcYn", 1)]
    write("login.xml", document("5010", "login", [account]))
    write("logOut.xml", document("5020", "logOut", []))
    write("joinRegister.xml", document("5050", "joinRegister", [[("userID", "U-DEMO"), ("iranDebitUrl", "")]]))
    write("checkDuplication.xml", document("5100", "checkDuplication", []))
    write("enableSmart.xml", document("5095", "enableSmart", []))
    terms = [("value", "The demo store's terms: try everything, nothing is charged."),
             ("disclaimerVer", TERMS_VERSION)]
    write("termInformation.xml", document("5060", "termInformation", [terms]))
    write("registerWebOTAService.xml", document("6010", "registerWebOTAService", []))
    write("deregisterWebOTAService.xml", document("6011", "deregisterWebOTAService", []))
    vouchers = [voucher(n, v) for n, v in enumerate(VOUCHERS, 1)]
    write("purchaseCouponList.xml", document("2231", "purchaseCouponList", vouchers))
    write("customerCouponList.xml", document("2170", "customerCouponList", vouchers))
    # A code taken answers with the voucher it gives (the demo's ledger lists
    # it from then on); any other code is refused.
    write("customerCouponRegister.xml",
          document("4030", "customerCouponRegister", [], error=(7003, "Invalid voucher code.")))
    for n, (code, v) in enumerate(VOUCHER_CODES, len(VOUCHERS) + 1):
        write("customerCouponRegister@couponCode=%s.xml" % code,
              document("4030", "customerCouponRegister", [voucher(n, v)]))
    write("reportAppDefect.xml", document("4080", "reportAppDefect", []))
    write("searchCard.xml", document("2230", "searchCard", [[("cardCompany", name), ("cardCompanyCode", code)]
                                                            for name, code in CARD_TYPES]))
    write("creditCardRegister.xml", document("5090", "creditCardRegister", []))
    # Every product's name; the demo server keeps those that begin with the typed text.
    suggestions = [[("keyword", p[1]), ("productID", p[0]), ("currencyUnit", "EUR"), ("price", p[4])] for p in PRODUCTS]
    write("autoCompleteSearch^keyword=keyword.xml", document("2190", "autoCompleteSearch", suggestions))
    # The demo account may rate every product; a written comment is taken.
    write("ratingAuthority.xml", document("4070", "ratingAuthority", [[("authorityRating", 0), ("ratingValue", 0)]]))
    write("commentRegister.xml", document("4050", "commentRegister", []))
    write("commentModify.xml", document("4060", "commentModify", []))
    write("commentDelete.xml", document("4040", "commentDelete", []))
    write("verificationAuthority.xml", document("2233", "verificationAuthority", [[("authority", "Y")]]))


if __name__ == "__main__":
    main()
