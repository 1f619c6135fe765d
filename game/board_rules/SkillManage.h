#pragma once
// What a special does when it is removed: the cells it hits and when, how long it holds the board, and its
// sounds, camera shakes and effects. Covers the single specials (line, L/T, square, colour bomb), the MFG and
// MQ pieces and the pairs of specials. Delays are engine-time seconds, run by the pieces' own removals and
// the framework's timers.

#include "game/board/BoardTypes.h"
#include "game/framework/core/Singleton.h"

class Candy;

class SkillManage : public Singleton<SkillManage> {
 public:
  float delayTime = 0.05f;        // step per cell along a line
  float skillDelayTime_T = 0.2f;  // delay of every blast hit and of the blasting piece's own removal
  int ccCameraShakerIndex = 0;    // camera shakes of the colour-bomb pair so far

  // Runs the routine of the kind; candyType is the colour that hit the piece (the colour bomb and MQ read it).
  void UseSkill(Candy& candy, SkillType skilltype, int candyType);

  // The line routines through (row, col) for the special candy; they return how long the line takes.
  float RemoveH(int row, int col, Candy& candy, bool removeMyself, SkillType removeBySkill);
  float RemoveV(int row, int col, Candy& candy, bool removeMyself, SkillType removeBySkill);
  float RemoveMFGH(int row, int col);
  float RemoveMFGV(int row, int col);
  // Spreads jam to the cell after time seconds when the piece is a plain colour.
  void PlayAffectD(float time, int _row, int _col, Candy& candy);

  // --- single specials and pieces ---
  void UseSkillF(Candy& candy);
  void UseSkillH(Candy& candy);
  void UseSkillV(Candy& candy);
  void UseSkillT(Candy& candy);
  void UseSkillC(Candy& candy, int candyType);
  void UseSkillMFG(Candy& candy);
  void UseSkillMQ(Candy& candy, int candyType);

  // --- pairs ---
  void UseSkillHV(Candy& candy);
  void UseSkill3HV(Candy& candy);
  void UseSkill3HV2(int row, int col, int candyType, Candy& candy);
  void UseSkill3H(Candy& candy);
  void UseSkill3V(Candy& candy);
  void UseSkillFT(Candy& candy);
  void UseSkillTT(Candy& candy);
  void UseSkillFF(Candy& candy);
  void UseSkillCF(Candy& candy);
  void UseSkillCC(Candy& candy);
  // Removes the idle plain pieces around the line + L/T pair's piece as its merge starts.
  void Skill3HVMove(Candy& candy);
  void PlayCCCameraShaker();

 private:
  // Walks one side of a line (cell k at (row + k*dRow, col + k*dCol)); returns the side's longest delay.
  float LineSide(int row, int col, int dRow, int dCol, Candy& special, SkillType kind, float result);
  void RemoveSelf(int row, int col, Candy& special, SkillType kind);
  // One cell of an MFG line at step k; false when a blocker ends the side.
  bool MFGCell(int row, int col, int k, float& result);
  // Hits every hittable piece of the square of radius index around (row, col).
  void Blast(int row, int col, int index, SkillType kind, float delay, Candy& special, bool clearLock);
  // The colour bomb and MQ burst; returns the end time of the firing piece.
  float ColourBurst(Candy& candy, int colour, bool mq);
  void ConvertTarget(Candy& target, SkillType partner);
};
