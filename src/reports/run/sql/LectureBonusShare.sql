-- Included as an expression: the share of course p's lecture bonus that
-- assignment op earns, in proportion to its lecture hours among the
-- course's (op.w_g of p.w_g); none without lecture hours on either side.
-- Not rounded: each statement rounds it where its figures say. The hours
-- are multiplied by the bonus before the division, so the share is exact
-- to the database's precision; dividing first would keep op.w_g / p.w_g
-- to nine decimals, and 7 of 24 lecture hours of a bonus of 15 (4.375)
-- would round to 4.37. Reads op, an osoba_przedmiot row, and p, its
-- przedmiot.
CASE WHEN op.w_g > 0 AND p.w_g > 0
     THEN op.w_g * (
-- @include LectureBonus
          ) / p.w_g
     ELSE 0 END
