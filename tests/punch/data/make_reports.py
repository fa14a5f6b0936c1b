#!/usr/bin/env python3
"""Writes the old-format (.xls) report workbooks the punch tests read, as a time clock lays them out:
a title row with the period, a row of day numbers, then per employee a row of labelled cells and a
row of day cells with that day's times run together. Needs python3-xlwt (scripts/setup).

    /usr/bin/python3 tests/punch/data/make_reports.py tests/punch/data
"""
import os
import sys

import xlwt


def write(path, build):
    book = xlwt.Workbook(encoding="utf-8")
    build(book)
    book.save(path)
    os.chmod(path, 0o600)


def report(book):
    # A first sheet of another kind: the reader looks for the sheet laid out as a report.
    shifts = book.add_sheet("排班信息")
    shifts.write(0, 0, "排班名称")
    shifts.write(0, 1, "上班时间")
    shifts.write(1, 0, "正常班")
    shifts.write(1, 1, "09:00")

    sheet = book.add_sheet("考勤记录")
    sheet.write(0, 0, "考勤记录表")
    sheet.write(1, 0, "考勤日期:")
    sheet.write(1, 2, "2026-10-28 ~ 2026-11-03")
    sheet.write(1, 8, "制表时间:2026-11-04 09:12:33")
    # The period runs over the end of October: 28 to 31, then 1 to 3.
    for column, day in enumerate([28, 29, 30, 31, 1, 2, 3]):
        sheet.write(2, column, day)

    sheet.write(3, 0, "工号:")
    sheet.write(3, 2, "1")
    sheet.write(3, 4, "姓名:")
    sheet.write(3, 6, "张三")
    sheet.write(3, 8, "部门:")
    sheet.write(3, 10, "行政部")
    sheet.write(4, 0, "08:5818:02")
    sheet.write(4, 1, "08:58\n12:01\n13:00\n18:02")
    sheet.write(4, 3, "09:01 18:00")
    sheet.write(4, 4, "8x:58")  # a damaged day cell: refused, the rest of the row is read
    sheet.write(4, 6, "07:59")

    # The value after the colon in the label's own cell; the number as a number.
    sheet.write(5, 0, "工号:2")
    sheet.write(5, 4, "姓名:李四")
    sheet.write(6, 5, "08:3017:3521:04")

    # No punches in the period: no row of times below.
    sheet.write(7, 0, "工号:")
    sheet.write(7, 2, 3)
    sheet.write(7, 4, "姓名:")
    sheet.write(7, 6, "王五")

    # A name and no number.
    sheet.write(8, 4, "姓名:")
    sheet.write(8, 6, "赵六")
    sheet.write(9, 2, "10:00")


def many_employees(book):
    # Large enough that the workbook stream lies in the file's regular sectors, not its mini stream.
    sheet = book.add_sheet("考勤记录")
    sheet.write(0, 0, "考勤日期:2026-11-01 ~ 2026-11-07")
    for column in range(7):
        sheet.write(1, column, column + 1)
    for employee in range(120):
        row = 2 + 2 * employee
        sheet.write(row, 0, "工号:%d" % (employee + 1))
        sheet.write(row, 2, "姓名:员工%d" % (employee + 1))
        for column in range(7):
            sheet.write(row + 1, column, "08:5%d18:0%d" % (column, column))


def not_a_report(book):
    sheet = book.add_sheet("员工")
    sheet.write(0, 0, "姓名")
    sheet.write(0, 1, "部门")
    sheet.write(1, 0, "张三")
    sheet.write(1, 1, "行政部")


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    write(os.path.join(folder, "report.xls"), report)
    write(os.path.join(folder, "many-employees.xls"), many_employees)
    write(os.path.join(folder, "not-a-report.xls"), not_a_report)


if __name__ == "__main__":
    main()
