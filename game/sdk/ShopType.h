#pragma once
// The origin of a payment (AndroidManager::Pay); the value is the position from 0.

enum class ShopType {
  MainShop,
  WindowShop,
  SpecialOfferWindow,
  LimitedOfferWindow,
  GiftBag10_1,
  GiftBag10_2,
  GiftBag10_3,
  GiftBag10_4,
  GiftBag10_5,
  GiftBag10_6,
  NewYear_1,
  NewYear_2,
  NewYear_3,
  Christmas_1,
  Christmas_2,
  Christmas_3
};
